// Where an installed Windows program works: the same order as on Linux, with the user's
// setting in the registry and %APPDATA%\Wochora as the default; a copy that is not
// installed stays in the folder it was started in.

#include "Arbeitsordner.h"

#include <gtest/gtest.h>

#include <map>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

using namespace plattform;

namespace {

TEST(ArbeitsordnerWindows, WahlNachDerRangfolge) {
    struct Fall {
        const char* was;
        std::vector<std::string> args;
        bool installiert;
        std::map<std::string, std::string> variablen;
        std::optional<std::string> einstellung;
        std::string ordner;
        std::string fehler;
        bool eigener = false;
    } faelle[] = {
        {"nicht installiert", {}, false, {{"APPDATA", "C:\\A"}, {"WOCHORA_ORDNER", "D:\\W"}}, "E:\\E", "C:\\Start", ""},
        {"nicht installiert mit --ordner", {"--ordner", "rel\\"}, false, {}, std::nullopt, "C:\\Start\\rel", ""},
        {"installiert: der eigene Ordner",
         {},
         true,
         {{"APPDATA", "C:\\A\\"}},
         std::nullopt,
         "C:\\A\\Wochora",
         "",
         true},
        {"installiert: --ordner vor allem",
         {"--ordner=..\\x"},
         true,
         {{"APPDATA", "C:\\A"}, {"WOCHORA_ORDNER", "D:\\W"}},
         "E:\\E",
         "C:\\x",
         ""},
        {"Umgebung vor Einstellung",
         {},
         true,
         {{"APPDATA", "C:\\A"}, {"WOCHORA_ORDNER", "D:\\W"}},
         "E:\\E",
         "D:\\W",
         ""},
        {"Einstellung", {}, true, {{"APPDATA", "C:\\A"}}, "\\\\nas\\haus\\Wochora \r", "\\\\nas\\haus\\Wochora", ""},
        {"leere Einstellung", {}, true, {{"APPDATA", "C:\\A"}}, "", "C:\\A\\Wochora", "", true},
        {"relative Einstellung",
         {},
         true,
         {{"APPDATA", "C:\\A"}},
         "Wochora",
         "",
         "In der Einstellung „HKEY_CURRENT_USER\\Software\\Wochora\\Ordner“ steht kein absoluter Pfad: „Wochora“."},
        {"ohne APPDATA",
         {},
         true,
         {},
         std::nullopt,
         "",
         "Der Benutzerordner ist unbekannt: APPDATA ist nicht gesetzt."},
        {"relatives APPDATA gilt nicht",
         {},
         true,
         {{"APPDATA", "A"}},
         std::nullopt,
         "",
         "Der Benutzerordner ist unbekannt: APPDATA ist nicht gesetzt."},
        // A shortcut of the old installation passes nothing; the launchers' flag also counts.
        {"--benutzerordner",
         {"--benutzerordner"},
         false,
         {{"APPDATA", "C:\\A"}},
         std::nullopt,
         "C:\\A\\Wochora",
         "",
         true},
    };
    for (const auto& f : faelle) {
        Umgebung u;
        u.variable = [&](const char* n) -> std::optional<std::string> {
            auto it = f.variablen.find(n);
            if (it == f.variablen.end()) return std::nullopt;
            return it->second;
        };
        u.heimAusKonto = [] { return std::optional<std::string>(); };
        u.ersteZeile = [](const std::string&) { return std::optional<std::string>(); };
        u.aktuell = "C:\\Start";
        u.installiert = [&] { return f.installiert; };
        u.einstellung = [&] { return f.einstellung; };
        const Aufruf a = Aufruf_Lesen(f.args, false);
        ASSERT_EQ(a.fehler, "") << f.was;
        const Ordnerwahl w = Arbeitsordner_Waehlen(a, u);
        EXPECT_EQ(w.ordner, f.ordner) << f.was;
        EXPECT_EQ(w.fehler, f.fehler) << f.was;
        EXPECT_EQ(w.eigener, f.eigener) << f.was;
        EXPECT_EQ(w.anlegen, f.installiert || !f.args.empty()) << f.was;
    }
}

// The uninstall entry decides which folder is the installed one: the per-user installer's
// InstallLocation, or the folder of an older per-machine installation's uninstaller; any
// spelling of the same folder counts, another folder does not.
TEST(ArbeitsordnerWindows, InstalliertLautDeinstallationseintrag) {
    const std::wstring schluessel = L"Software\\WochoraTest-" + std::to_wstring(::GetCurrentProcessId());
    HKEY h = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, schluessel.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    const auto setzen = [&](const wchar_t* name, const std::wstring& wert) {
        ASSERT_EQ(::RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wert.c_str()),
                                   static_cast<DWORD>((wert.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    };
    EXPECT_FALSE(Installiert_Laut(schluessel, L"C:\\Programme\\Wochora")); // no entry yet

    setzen(L"InstallLocation", L"C:\\Users\\Anna\\AppData\\Local\\Programs\\Wochora");
    EXPECT_TRUE(Installiert_Laut(schluessel, L"C:\\Users\\Anna\\AppData\\Local\\Programs\\Wochora"));
    EXPECT_TRUE(Installiert_Laut(schluessel, L"c:\\users\\anna\\appdata\\local\\programs\\wochora\\"));
    EXPECT_FALSE(Installiert_Laut(schluessel, L"C:\\Users\\Anna\\AppData\\Local\\Programs\\Wochora2"));
    EXPECT_FALSE(Installiert_Laut(schluessel, L"C:\\Users\\Anna\\build"));

    ::RegDeleteValueW(h, L"InstallLocation");
    setzen(L"UninstallString", L"\"C:\\Program Files\\Wochora\\Deinstallieren.exe\"");
    EXPECT_TRUE(Installiert_Laut(schluessel, L"C:\\Program Files\\Wochora"));
    EXPECT_FALSE(Installiert_Laut(schluessel, L"C:\\Program Files"));

    ::RegCloseKey(h);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, schluessel.c_str());
}

} // namespace
