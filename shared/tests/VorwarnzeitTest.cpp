// The lead-time setting beside the working folder's: how its line is read, where the file
// lies, and that a saved value is read back.

#include "Vorwarnzeit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#ifndef _WIN32
#include <stdlib.h>
#endif

using namespace plattform;

namespace {

TEST(Vorwarnzeit, ZeileDeuten) {
    struct Fall {
        const char* zeile;
        bool gilt;
        Vorwarnzeit wert;
    };
    const Fall faelle[] = {
        {"15", true, 15},          {" 30\r\n", true, 30},     {"aus", true, std::nullopt}, {"AUS", true, std::nullopt},
        {"0", true, std::nullopt}, {"1440", true, 1440},      {"1441", false, {}},         {"-5", false, {}},
        {"", false, {}},           {"15 Minuten", false, {}}, {"ab", false, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        Vorwarnzeit v = 99;
        EXPECT_EQ(Vorwarnzeit_Deuten(f.zeile, v), f.gilt);
        EXPECT_EQ(v, f.gilt ? f.wert : Vorwarnzeit{99});
    }
    EXPECT_EQ(Vorwarnzeit_Text(std::nullopt), "aus");
    EXPECT_EQ(Vorwarnzeit_Text(45), "45");
}

#ifndef _WIN32
// The file follows the XDG rule like the working folder's setting; without a usable value the
// default holds; what is saved is read back, and a place that cannot be written says why.
TEST(Vorwarnzeit, DateiLesenUndSchreiben) {
    std::string vorlage = (std::filesystem::temp_directory_path() / "vorwarnzeit.XXXXXX").string();
    ASSERT_NE(::mkdtemp(vorlage.data()), nullptr);
    struct Ordner {
        std::string p;
        const std::string& pfad() const { return p; }
        ~Ordner() { std::filesystem::remove_all(p); }
    } ordner{vorlage};
    std::map<std::string, std::string> env{{"HOME", ordner.pfad() + "/heim"}};
    Umgebung u = systemUmgebung();
    u.variable = [&](const char* n) -> std::optional<std::string> {
        auto it = env.find(n);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    u.heimAusKonto = [] { return std::optional<std::string>("/konto"); };

    EXPECT_EQ(Vorwarnzeit_Datei(u), ordner.pfad() + "/heim/.config/wochora/vorwarnung");
    EXPECT_EQ(Vorwarnzeit_Lesen(u), Vorwarnzeit{15});
    EXPECT_EQ(Vorwarnzeit_Schreiben(u, std::nullopt), "");
    EXPECT_EQ(Vorwarnzeit_Lesen(u), Vorwarnzeit{});
    EXPECT_EQ(Vorwarnzeit_Schreiben(u, 45), "");
    EXPECT_EQ(Vorwarnzeit_Lesen(u), Vorwarnzeit{45});
    std::ofstream(*Vorwarnzeit_Datei(u)) << "bald\n";
    EXPECT_EQ(Vorwarnzeit_Lesen(u), Vorwarnzeit{15});
    // Nothing of the save's own file is left beside the setting.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner.pfad() + "/heim/.config/wochora"),
                            std::filesystem::directory_iterator{}),
              1);

    env["XDG_CONFIG_HOME"] = "relativ";
    EXPECT_EQ(Vorwarnzeit_Datei(u), ordner.pfad() + "/heim/.config/wochora/vorwarnung");
    env["XDG_CONFIG_HOME"] = ordner.pfad() + "/datei";
    std::ofstream(ordner.pfad() + "/datei") << "kein Ordner\n";
    const std::string fehler = Vorwarnzeit_Schreiben(u, 10);
    EXPECT_EQ(fehler.rfind("Die Einstellung „" + ordner.pfad() +
                               "/datei/wochora/vorwarnung“ konnte nicht gespeichert "
                               "werden: ",
                           0),
              0u)
        << fehler;
    env.erase("XDG_CONFIG_HOME");
    env.erase("HOME");
    EXPECT_EQ(Vorwarnzeit_Datei(u), "/konto/.config/wochora/vorwarnung");
}
#endif

} // namespace
