// Sibling programs are found as the desktop's shell finds a bare name: in the working
// folder first, then beside the running program, where an installed suite keeps them.

#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testhilfe;
namespace fs = std::filesystem;

namespace {

TEST(ProgrammSuchen, ArbeitsordnerZuerstDannNebenDemProgramm) {
    TempOrdner ordner;
    auto& ds = plattform::systemDateisystem();
    fs::create_directory("programme");
    const std::string daneben = "programme/";
    DateiSchreiben("programme/Festora.exe", {});
    DateiSchreiben("programme/Rozova.exe", {});
    DateiSchreiben("Rozova.exe", {});
    fs::create_directory("Festora.exe"); // a folder of that name is no program

    EXPECT_EQ(plattform::Programm_Suchen(ds, "Rozova.exe", daneben), "Rozova.exe");
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", daneben), "programme/Festora.exe");
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Festora.exe", ""), std::nullopt);
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Lunox.exe", daneben), std::nullopt);
    for (const char* kein : {"", "programme/Festora.exe", "../Rozova.exe", "-Rozova.exe"})
        EXPECT_EQ(plattform::Programm_Suchen(ds, kein, daneben), std::nullopt) << kein;
}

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
