// wochora-kalender import as a user runs it, with a working folder that the user's setting or
// the environment names on a network drive that is not mounted (its mount point there and
// empty): nothing is created and nothing written, the user is told why, and the command ends
// with an error. A folder typed with --ordner is still made.

#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(EingestellterOrdner, ImportLegtIhnNichtAn) {
    testhilfe::TempOrdner heim;
    const fs::path nas = fs::path(heim.pfad()) / "nas";
    fs::create_directory(nas);
    const std::string ordner = (nas / "Wochora").string();
    const std::string einstellung = heim.pfad() + "/.config/wochora/ordner";
    fs::create_directories(fs::path(einstellung).parent_path());
    std::ofstream(einstellung) << ordner << '\n';
    const std::vector<std::string> basis = {"HOME=" + heim.pfad(), "LC_ALL=C.UTF-8", "TZ=Europe/Berlin",
                                            "PATH=/usr/bin:/bin"};
    const std::vector<std::string> import = {"import", "--von",      "01.01.2026",
                                             "--bis",  "31.12.2026", std::string(KALENDER_FIXTURES) + "/utc.ics"};

    struct Fall {
        const char* was;
        std::vector<std::string> umgebung;
        std::string eingestellt;
    };
    const Fall faelle[] = {
        {"Einstellung", {}, "„" + einstellung + "“"},
        {"Umgebung", {"WOCHORA_ORDNER=" + ordner}, "WOCHORA_ORDNER"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        std::vector<std::string> umgebung = basis;
        umgebung.insert(umgebung.end(), f.umgebung.begin(), f.umgebung.end());
        const auto ende = testhilfe::Programm_Ausfuehren(KALENDER_PROGRAMM, import, umgebung);
        EXPECT_EQ(ende.code, 2) << ende.ausgabe;
        EXPECT_NE(ende.ausgabe.find("wochora-kalender: Der Arbeitsordner „" + ordner +
                                    "“ fehlt. Ist das Laufwerk eingebunden? Er ist in " + f.eingestellt +
                                    " eingestellt und wird nicht angelegt. Nichts eingetragen.\n"),
                  std::string::npos)
            << ende.ausgabe;
        EXPECT_TRUE(fs::is_empty(nas));
    }

    // Typed on the command line this moment, the folder is made as before.
    std::vector<std::string> mit_ordner = import;
    mit_ordner.insert(mit_ordner.begin() + 1, {"--ordner", ordner});
    const auto ende = testhilfe::Programm_Ausfuehren(KALENDER_PROGRAMM, mit_ordner, basis);
    EXPECT_EQ(ende.code, 0) << ende.ausgabe;
    EXPECT_TRUE(fs::is_directory(ordner));
    EXPECT_FALSE(fs::is_empty(ordner));
}

} // namespace
