// Where an installed Windows program works: the same order as on Linux, with the user's
// setting in the registry and %APPDATA%\Wochora as the default; a copy that is not
// installed stays in the folder it was started in.

#include "Arbeitsordner.h"
#include "Pfade.h"
#include "Plattform.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
        {"Umgebung als Freigabe", {}, true, {{"WOCHORA_ORDNER", "\\\\nas\\haus\\"}}, "E:\\E", "\\\\nas\\haus", ""},
        {"relative Umgebung",
         {},
         true,
         {{"APPDATA", "C:\\A"}, {"WOCHORA_ORDNER", "Daten"}},
         "E:\\E",
         "",
         "WOCHORA_ORDNER ist kein absoluter Pfad: „Daten“."},
        {"Umgebung ohne Laufwerk",
         {},
         true,
         {{"APPDATA", "C:\\A"}, {"WOCHORA_ORDNER", "\\Daten"}},
         "E:\\E",
         "",
         "WOCHORA_ORDNER ist kein absoluter Pfad: „\\Daten“."},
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
        // Only the user's own folder and one typed with --ordner may be created.
        if (f.fehler.empty()) {
            EXPECT_EQ(w.anlegen, f.eigener || !f.args.empty()) << f.was;
        }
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

// A user named with umlauts, ß and a character that no Windows code page has: every path
// that Windows hands over (the environment, the registry, the arguments' UTF-8 text, the
// current folder) comes out as the same folder, is entered as that folder, and the store
// writes and reads a day there. The folder's own name is compared in UTF-16, as Windows
// keeps it: a path read in the code page and converted again would name another folder.
class UmlautOrdner : public ::testing::Test {
protected:
    static constexpr const char* Name = "Jürgen Müller ß 😀";

    void SetUp() override {
        vorher_ = Aktuell();
        if (const wchar_t* a = _wgetenv(L"APPDATA")) appdata_ = a;
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(n, 0u);
        basis_ = std::filesystem::path(std::wstring(temp, n)) /
                 (L"wochora-umlaut-" + std::to_wstring(::GetCurrentProcessId()));
        std::filesystem::remove_all(basis_);
        benutzer_ = basis_ / L"Jürgen Müller ß \U0001F600";
        ASSERT_TRUE(std::filesystem::create_directories(benutzer_ / L"AppData" / L"Roaming"));
        schluessel_ = L"Software\\WochoraTest-" + std::to_wstring(::GetCurrentProcessId());
    }
    void TearDown() override {
        ::SetCurrentDirectoryW(vorher_.c_str());
        std::error_code ec;
        std::filesystem::remove_all(basis_, ec);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, schluessel_.c_str());
        // The rest of the test program keeps the prefix's own APPDATA.
        _wputenv((L"APPDATA=" + appdata_.value_or(L"")).c_str());
        ::SetEnvironmentVariableW(L"APPDATA", appdata_ ? appdata_->c_str() : nullptr);
        _wputenv(L"WOCHORA_TEST_HEIM=");
        ::SetEnvironmentVariableW(L"WOCHORA_TEST_HEIM", nullptr);
    }

    static std::wstring Aktuell() {
        std::wstring w(32768, L'\0');
        w.resize(::GetCurrentDirectoryW(static_cast<DWORD>(w.size()), w.data()));
        return w;
    }
    // The text of a folder as the suite keeps it, written out by hand from UTF-16.
    static std::string Text(const std::filesystem::path& p) { return plattform::Schmal(p.native()); }
    // The environment as the system sees it, in UTF-16 (the C library's copy too).
    static void Setzen(const std::wstring& name, const std::wstring& wert) {
        ASSERT_EQ(_wputenv((name + L"=" + wert).c_str()), 0);
        ASSERT_TRUE(::SetEnvironmentVariableW(name.c_str(), wert.c_str()));
    }
    // An installed program; the setting from the test's own registry key.
    plattform::Umgebung Umgebung() const {
        plattform::Umgebung u = plattform::systemUmgebung();
        u.installiert = [] { return true; };
        const std::wstring s = schluessel_;
        u.einstellung = [s] { return plattform::Einstellung_Laut(s); };
        return u;
    }
    void Einstellung(DWORD art, const std::wstring& wert) {
        HKEY h = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, schluessel_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                                    nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(h, L"Ordner", 0, art, reinterpret_cast<const BYTE*>(wert.c_str()),
                                   static_cast<DWORD>((wert.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        ::RegCloseKey(h);
    }
    // Chooses and enters the folder; true when the process now works in erwartet.
    void Betreten(const plattform::Aufruf& aufruf, const std::filesystem::path& erwartet, bool eigener) {
        const plattform::Ordnerwahl w = plattform::Arbeitsordner_Waehlen(aufruf, Umgebung());
        ASSERT_EQ(w.fehler, "");
        EXPECT_EQ(w.ordner, Text(erwartet));
        EXPECT_EQ(w.eigener, eigener);
        ASSERT_EQ(plattform::Arbeitsordner_Betreten(w, false).fehler, "");
        EXPECT_EQ(Aktuell(), erwartet.native());
    }
    // What lies in the base folder, by name, in UTF-16; the lock file that saves leave is
    // the folder's, not the user's.
    std::vector<std::wstring> Inhalt(const std::filesystem::path& ordner) const {
        std::vector<std::wstring> namen;
        for (const auto& e : std::filesystem::directory_iterator(ordner))
            if (e.path().filename() != L".wochora-sperre") namen.push_back(e.path().filename().native());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

    std::wstring vorher_, schluessel_;
    std::optional<std::wstring> appdata_;
    std::filesystem::path basis_, benutzer_;
};

TEST_F(UmlautOrdner, AppDataEinstellungUndOrdnerArgument) {
    // The default: %APPDATA%\Wochora, created there and nowhere else.
    Setzen(L"APPDATA", (benutzer_ / L"AppData" / L"Roaming").native());
    const plattform::Aufruf ohne = plattform::Aufruf_Lesen({}, false);
    Betreten(ohne, benutzer_ / L"AppData" / L"Roaming" / L"Wochora", true);
    EXPECT_EQ(Inhalt(basis_), std::vector<std::wstring>{benutzer_.filename().native()});
    EXPECT_EQ(Inhalt(benutzer_ / L"AppData" / L"Roaming"), std::vector<std::wstring>{L"Wochora"});

    // The user's setting in the registry, as it stands and expanded from a variable. A folder
    // it names is never created: missing, it is a network drive that is not connected.
    const std::filesystem::path gemeinsam = benutzer_ / L"Gemeinsam";
    std::filesystem::create_directory(gemeinsam);
    Einstellung(REG_SZ, (gemeinsam / L"Wochora Daten").native());
    const plattform::Ordnerwahl fehlt = plattform::Arbeitsordner_Waehlen(ohne, Umgebung());
    EXPECT_EQ(plattform::Arbeitsordner_Betreten(fehlt, false).fehler,
              "Der Arbeitsordner „" + Text(gemeinsam / L"Wochora Daten") +
                  "“ fehlt. Ist das Netzlaufwerk verbunden? Er ist in „HKEY_CURRENT_USER\\Software\\Wochora\\Ordner“ "
                  "eingestellt und wird nicht angelegt.");
    EXPECT_FALSE(std::filesystem::exists(gemeinsam / L"Wochora Daten"));
    std::filesystem::create_directory(gemeinsam / L"Wochora Daten");
    std::filesystem::create_directory(gemeinsam / L"Daten ß");
    Betreten(ohne, gemeinsam / L"Wochora Daten", false);
    Setzen(L"WOCHORA_TEST_HEIM", benutzer_.native());
    Einstellung(REG_EXPAND_SZ, L"%WOCHORA_TEST_HEIM%\\Gemeinsam\\Daten ß");
    EXPECT_EQ(plattform::Einstellung_Laut(schluessel_), Text(gemeinsam / L"Daten ß"));
    Betreten(ohne, gemeinsam / L"Daten ß", false);

    // --ordner with a relative name, counted from a current folder that has the name too.
    ASSERT_TRUE(::SetCurrentDirectoryW(benutzer_.c_str()));
    Betreten(plattform::Aufruf_Lesen({"--ordner", std::string("Gemeinsam\\") + Name}, false),
             gemeinsam / L"Jürgen Müller ß \U0001F600", false);
    EXPECT_EQ(Inhalt(gemeinsam),
              (std::vector<std::wstring>{L"Daten ß", L"Jürgen Müller ß \U0001F600", L"Wochora Daten"}));
}

TEST_F(UmlautOrdner, FehlenderOrdnerMitSeinemNamen) {
    // A folder on a network drive that is not connected: the message names it as it is.
    const std::filesystem::path fehlt = benutzer_ / L"Netz ß";
    const plattform::Wechsel w = plattform::Arbeitsordner_Betreten({Text(fehlt / L"Wochora"), false, "", true}, false);
    EXPECT_EQ(w.fehler, "Der Ordner „" + Text(basis_) + "\\" + Name +
                            "\\Netz ß“, in dem der Arbeitsordner liegen soll, fehlt. Ist das Netzlaufwerk verbunden?");
    EXPECT_FALSE(std::filesystem::exists(fehlt));
}

// The store in that folder: a day written, found under its name, read back; and every file
// step of the platform with a full path in it.
TEST_F(UmlautOrdner, TagesdateiImOrdner) {
    testhilfe::Zeitzone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::filesystem::path ordner = benutzer_ / L"AppData" / L"Roaming" / L"Wochora";
    std::filesystem::create_directory(ordner);
    ASSERT_EQ(plattform::Arbeitsordner_Betreten({Text(ordner), true, "", true}, false).fehler, "");

    testhilfe::AufzeichnenderMelder melder;
    dateistrg::TerminSpeicher speicher({plattform::systemDateisystem(), plattform::systemUhr(), melder});
    dateistrg::TTerminTag tag;
    dateistrg::TerminTag_Leeren(tag);
    tag.Termine[0].Beschreibung.Setzen("Zahnarzt");
    tag.Termine[0].Anfang_Stunde = 9;
    tag.Termine[0].Ende_Stunde = 10;
    const std::string name = dateistrg::TerminDateiName(dateistrg::MachDatum(2027, 3, 1));
    testhilfe::Ablegen(speicher, tag, name);
    ASSERT_EQ(speicher.DateiFehler(), 0) << ::testing::PrintToString(melder.texte());
    EXPECT_EQ(Inhalt(ordner), std::vector<std::wstring>{L"01. 03. 27.dat"});
    dateistrg::TTerminTag gelesen;
    speicher.TerminTag_Lesen(gelesen, name);
    ASSERT_EQ(speicher.DateiFehler(), 0) << ::testing::PrintToString(melder.texte());
    EXPECT_EQ(gelesen.Termine[0], tag.Termine[0]);

    // The same steps by full path, as the program folder's files are reached.
    plattform::Dateisystem& ds = plattform::systemDateisystem();
    const std::string voll = Text(ordner) + "\\" + name;
    EXPECT_TRUE(ds.istDatei(voll));
    EXPECT_TRUE(ds.ansehen(voll).has_value());
    EXPECT_EQ(ds.auflisten(Text(ordner) + "\\01. 03"), std::vector<std::string>{voll});
    const auto h = ds.erstellen(Text(ordner) + "\\neu ß.tmp");
    ASSERT_TRUE(h.has_value());
    EXPECT_TRUE(ds.schreiben(*h, "MZ", 2));
    EXPECT_TRUE(ds.ersetzbarMachen(*h, voll));
    EXPECT_TRUE(ds.schliessen(*h));
    EXPECT_TRUE(ds.istProgramm(Text(ordner) + "\\neu ß.tmp", plattform::Fundort::Programmordner));
    EXPECT_TRUE(ds.umbenennen(Text(ordner) + "\\neu ß.tmp", Text(ordner) + "\\Rozova.exe"));
    EXPECT_EQ(Inhalt(ordner), (std::vector<std::wstring>{L"01. 03. 27.dat", L"Rozova.exe"}));
    EXPECT_EQ(plattform::Programm_Suchen(ds, "Rozova.exe", Text(ordner) + "\\"), Text(ordner) + "\\Rozova.exe");
    EXPECT_TRUE(ds.loeschen(Text(ordner) + "\\Rozova.exe"));
    EXPECT_EQ(Inhalt(ordner), std::vector<std::wstring>{L"01. 03. 27.dat"});
}

} // namespace
