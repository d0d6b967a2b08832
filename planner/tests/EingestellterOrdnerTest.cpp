// Wochora started as the menu's launcher starts it, with a working folder that the user's
// setting or the environment names on a network drive that is not mounted: its mount point is
// there and empty. Nothing may be created there (a local folder in its place would take the
// day files and hide them once the drive is mounted); the user is told why, and the program
// ends with an error.

#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(EingestellterOrdner, WirdNichtAngelegtUndDerBenutzerErfaehrtWarum) {
    testhilfe::TempOrdner heim;
    const fs::path nas = fs::path(heim.pfad()) / "nas";
    fs::create_directory(nas);
    const std::string ordner = (nas / "Wochora").string();
    const std::string einstellung = heim.pfad() + "/.config/wochora/ordner";
    fs::create_directories(fs::path(einstellung).parent_path());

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
        std::ofstream(einstellung) << ordner << '\n';
        std::vector<std::string> umgebung = {"HOME=" + heim.pfad(), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
                                             "PATH=/usr/bin:/bin"};
        umgebung.insert(umgebung.end(), f.umgebung.begin(), f.umgebung.end());
        const auto ende = testhilfe::Programm_Ausfuehren(WOCHORA_PROGRAMM, {"--benutzerordner"}, umgebung);
        EXPECT_EQ(ende.code, 1) << ende.ausgabe;
        EXPECT_NE(ende.ausgabe.find("wochora: Der Arbeitsordner „" + ordner +
                                    "“ fehlt. Ist das Laufwerk eingebunden? Er ist in " + f.eingestellt +
                                    " eingestellt und wird nicht angelegt.\n"),
                  std::string::npos)
            << ende.ausgabe;
        EXPECT_FALSE(fs::exists(nas / "Wochora"));
        EXPECT_TRUE(fs::is_empty(nas));
    }
}

} // namespace
