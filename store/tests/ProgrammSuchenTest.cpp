// Sibling programs are taken from beside the running program, where an installed suite
// keeps them; from the working folder, which others may share, only a program this system
// can run and that no one but the user or the administrator could have put there.

#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace testhilfe;
namespace fs = std::filesystem;

namespace {

TEST(ProgrammSuchen, NebenDemProgrammVorDemArbeitsordner) {
    TempOrdner ordner;
    auto& ds = plattform::systemDateisystem();
    fs::create_directory("programme");
    const std::string daneben = "programme/";
    ProgrammSchreiben("programme/Festora.exe");
    ProgrammSchreiben("Festora.exe"); // planted in the shared folder
    ProgrammSchreiben("Rozova.exe");
    fs::create_directory("Lunox.exe"); // a folder of that name is no program

    EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", daneben), "programme/Festora.exe");
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Rozova.exe", daneben), "Rozova.exe");
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", ""), "Festora.exe");
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Lunox.exe", daneben), std::nullopt);
    for (const char* kein : {"", "programme/Festora.exe", "programme\\Festora.exe", "../Rozova.exe", "-Rozova.exe",
                             "Rozova.exe:strom", "mailto:kontakt@example.org"})
        EXPECT_EQ(plattform::Programm_Suchen(ds, kein, daneben), std::nullopt) << kein;

    // The Windows shell gets the full path of the program beside, else the bare name for
    // its own search; links pass unchanged.
    EXPECT_EQ(plattform::Programm_Fuer_Shell(ds, "Festora.exe", daneben), "programme/Festora.exe");
    EXPECT_EQ(plattform::Programm_Fuer_Shell(ds, "Rozova.exe", daneben), "Rozova.exe");
    EXPECT_EQ(plattform::Programm_Fuer_Shell(ds, "Festora.exe", ""), "Festora.exe");
    for (const char* link : {"http://www.example.org/wochora", "mailto:kontakt@example.org"})
        EXPECT_EQ(plattform::Programm_Fuer_Shell(ds, link, daneben), link);
}

// Only what this system can start counts, wherever it lies: a program of the other system
// copied into the folder beside leaves the way open to the working folder's copy.
TEST(ProgrammSuchen, NurWasDiesesSystemStartet) {
    TempOrdner ordner;
    auto& ds = plattform::systemDateisystem();
    fs::create_directory("programme");
    const std::string daneben = "programme/";
    struct Fall {
        const char* was;
        std::function<void(const std::string&)> anlegen;
        bool programm;
    };
    const Fall faelle[] = {
        {"Programm dieses Systems", ProgrammSchreiben, true},
        {"Programm des anderen Systems", FremdesProgrammSchreiben, false},
        {"leere Datei", [](const std::string& n) { DateiSchreiben(n, {}); }, false},
        {"Text", [](const std::string& n) { DateiSchreiben(n, {'F', 'e', 's', 't', 'o', 'r', 'a'}); }, false},
        {"Ordner", [](const std::string& n) { fs::create_directory(n); }, false},
#ifndef _WIN32
        {"Skript mit Laufrecht",
         [](const std::string& n) {
             DateiSchreiben(n, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
             ::chmod(n.c_str(), 0755);
         },
         true},
        {"Skript ohne Laufrecht",
         [](const std::string& n) {
             DateiSchreiben(n, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
             ::chmod(n.c_str(), 0644);
         },
         false},
        {"Programm ohne Laufrecht",
         [](const std::string& n) {
             ProgrammSchreiben(n);
             ::chmod(n.c_str(), 0644);
         },
         false},
        {"Verknüpfung auf ein Programm",
         [](const std::string& n) {
             ProgrammSchreiben("ziel");
             fs::create_symlink(fs::absolute("ziel"), n);
         },
         false},
        // Opened without waiting for a writer: the lookup must not hang.
        {"FIFO", [](const std::string& n) { ::mkfifo(n.c_str(), 0755); }, false},
#endif
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const char* n : {"programme/Festora.exe", "Festora.exe", "ziel"}) fs::remove_all(n);
        f.anlegen("programme/Festora.exe");
        ProgrammSchreiben("Festora.exe");
        EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", daneben),
                  f.programm ? "programme/Festora.exe" : "Festora.exe");
        EXPECT_EQ(plattform::Programm_Fuer_Shell(ds, "Festora.exe", daneben),
                  f.programm ? "programme/Festora.exe" : "Festora.exe");
        fs::remove_all("Festora.exe");
        f.anlegen("Festora.exe");
        EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", ""),
                  f.programm ? std::optional<std::string>("Festora.exe") : std::nullopt);
    }
}

#ifndef _WIN32
// In a shared working folder a program counts only when its owner is the user or root and
// no one else may change it; beside the running program, the folder itself is trusted.
TEST(ProgrammSuchen, ImArbeitsordnerNurEigeneUndGeschuetzteProgramme) {
    const bool root = ::getuid() == 0;
    const uid_t niemand = root ? 65534 : ::getuid();
    TempOrdner ordner;
    // Anyone may put files here, as in a folder shared by a household.
    fs::permissions(ordner.pfad(), fs::perms::all);
    fs::create_directory("programme");
    fs::permissions("programme", fs::perms::all);
    struct Fall {
        const char* was;
        uid_t besitzer;
        mode_t modus;
        bool imArbeitsordner; // taken from the working folder
    };
    const Fall faelle[] = {
        {"eigenes", niemand, 0755, true},
        {"eigenes, nur für sich", niemand, 0700, true}, // beside, too: run by its owner bit
        {"von root", 0, 0755, true},
        {"eigenes, die Gruppe darf schreiben", niemand, 0775, false},
        {"eigenes, alle dürfen schreiben", niemand, 0757, false},
        {"von root, die Gruppe darf schreiben", 0, 0775, false},
        {"eines anderen Benutzers", 1, 0755, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        if (!root && f.besitzer != niemand) continue; // only root can give a file away
        for (const char* n : {"Festora.exe", "programme/Festora.exe"}) {
            fs::remove(n);
            ProgrammSchreiben(n);
            ASSERT_EQ(::chmod(n, f.modus), 0);
            if (root) {
                ASSERT_EQ(::chown(n, f.besitzer, f.besitzer), 0);
            }
        }
        const int ergebnis = AlsNiemand([&] {
            auto& ds = plattform::systemDateisystem();
            EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", ""),
                      f.imArbeitsordner ? std::optional<std::string>("Festora.exe") : std::nullopt);
            // The starter opens what it runs with the same check.
            const auto fd = plattform::Programm_Oeffnen("Festora.exe", plattform::Fundort::Arbeitsordner);
            EXPECT_EQ(fd.has_value(), f.imArbeitsordner);
            if (fd) ::close(*fd);
            EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", "programme/"), "programme/Festora.exe");
        });
        EXPECT_EQ(ergebnis, 0);
    }
}
#endif

// After the package is installed (the test command sets WOCHORA_INSTALLIERT to its program
// folder): from a fresh, empty working folder the installed siblings are found.
TEST(ProgrammSuchen, InstallierteGeschwister) {
    const char* installiert = std::getenv("WOCHORA_INSTALLIERT");
    if (!installiert) GTEST_SKIP() << "nur nach der Installation des Pakets";
    TempOrdner leer;
    const std::string ordner = std::string(installiert) + "/";
    for (const char* p : {"Festora.exe", "Rozova.exe"})
        EXPECT_EQ(plattform::Programm_Suchen(plattform::systemDateisystem(), p, ordner), ordner + p);
}

} // namespace
