// Where a program works: the launchers pass their arguments on, and the program picks the
// folder by one rule and creates no more of it than its last part.

#include "Arbeitsordner.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace plattform;

namespace {

// Each case runs Aufruf_Lesen without the login flag and compares the folder and the message; an
// empty text counts as accepted. An empty value fails alike whether written as "--ordner=", left
// off at the end, or given as an empty next argument, and a second --ordner keeps the first value
// "a" while still reporting the repeat.
TEST(Aufruf, Argumente) {
    struct Fall {
        std::vector<std::string> args;
        std::optional<std::string> ordner;
        std::string fehler;
    } faelle[] = {
        {{}, std::nullopt, ""},
        {{"--ordner", "a b"}, "a b", ""},
        {{"--ordner=/x"}, "/x", ""},
        {{"--ordner="}, std::nullopt, "--ordner braucht einen Ordner."},
        {{"--ordner"}, std::nullopt, "--ordner braucht einen Ordner."},
        {{"--ordner", ""}, std::nullopt, "--ordner braucht einen Ordner."},
        {{"--ordner=a", "--ordner=b"}, "a", "--ordner ist zweimal angegeben."},
        {{"x"}, std::nullopt, "Unbekanntes Argument „x“."},
        {{"--anmeldung"}, std::nullopt, "Unbekanntes Argument „--anmeldung“."}, // only Lunox knows it
    };
    // The failure output is labelled only by the number of arguments, so cases of equal length,
    // such as the one-argument ones, share a label.
    for (const auto& f : faelle) {
        const Aufruf a = Aufruf_Lesen(f.args, false);
        EXPECT_EQ(a.ordner, f.ordner) << f.args.size();
        EXPECT_EQ(a.fehler, f.fehler) << f.args.size();
    }
    // With the second argument true, --benutzerordner and --anmeldung are both accepted and set
    // their flags; with false, the table shows --anmeldung rejected as unknown.
    const Aufruf lunox = Aufruf_Lesen({"--benutzerordner", "--anmeldung"}, true);
    EXPECT_TRUE(lunox.anmeldung && lunox.benutzerordner && lunox.fehler.empty());
}

// The order the table proves: started without --benutzerordner, the current folder or a --ordner
// counted from it is used and the environment ignored; with it, --ordner comes first, then a
// non-empty WOCHORA_ORDNER, then the setting's first line, then XDG_DATA_HOME or HOME with
// .local/share, each followed by Wochora.
TEST(Arbeitsordner, WahlNachDerRangfolge) {
    // was names the case in failure output; einstellung is what the stubbed line reader returns;
    // an empty ordner goes with a non-empty fehler.
    struct Fall {
        const char* was;
        std::vector<std::string> args;
        std::map<std::string, std::string> variablen;
        std::optional<std::string> einstellung; // the first line of ~/.config/wochora/ordner
        std::string ordner;
        std::string fehler;
    } faelle[] = {
        {"direkt gestartet", {}, {{"HOME", "/h"}, {"WOCHORA_ORDNER", "/w"}}, "/e", "/start", ""},
        {"direkt mit --ordner", {"--ordner", "rel/"}, {}, std::nullopt, "/start/rel", ""},
        {"Standard", {"--benutzerordner"}, {{"HOME", "/h"}}, std::nullopt, "/h/.local/share/Wochora", ""},
        {"--ordner vor allem",
         {"--benutzerordner", "--ordner=../a"},
         {{"HOME", "/h"}, {"WOCHORA_ORDNER", "/w"}},
         "/e",
         "/a",
         ""},
        {"Umgebung vor Einstellung", {"--benutzerordner"}, {{"HOME", "/h"}, {"WOCHORA_ORDNER", "/w"}}, "/e", "/w", ""},
        {"leere Umgebung zählt nicht", {"--benutzerordner"}, {{"HOME", "/h"}, {"WOCHORA_ORDNER", ""}}, "/e", "/e", ""},
        // From the menu (in ~) and from a terminal in /tmp the same setting would name two folders.
        {"relative Umgebung",
         {"--benutzerordner"},
         {{"HOME", "/h"}, {"WOCHORA_ORDNER", "Wochora"}},
         "/e",
         "",
         "WOCHORA_ORDNER ist kein absoluter Pfad: „Wochora“."},
        {"Einstellung", {"--benutzerordner"}, {{"HOME", "/h"}}, "/mnt/nas/Wochora \r", "/mnt/nas/Wochora", ""},
        {"leere Einstellung", {"--benutzerordner"}, {{"HOME", "/h"}}, "", "/h/.local/share/Wochora", ""},
        {"relative Einstellung",
         {"--benutzerordner"},
         {{"HOME", "/h"}},
         "nas",
         "",
         "In „/h/.config/wochora/ordner“ steht kein absoluter Pfad: „nas“."},
        {"XDG_CONFIG_HOME",
         {"--benutzerordner"},
         {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}},
         std::nullopt,
         "/h/.local/share/Wochora",
         ""},
        {"XDG_DATA_HOME",
         {"--benutzerordner"},
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d/"}},
         std::nullopt,
         "/d/Wochora",
         ""},
        {"relatives XDG_DATA_HOME gilt nicht",
         {"--benutzerordner"},
         {{"HOME", "/h"}, {"XDG_DATA_HOME", "d"}},
         std::nullopt,
         "/h/.local/share/Wochora",
         ""},
        {"ohne HOME das Konto", {"--benutzerordner"}, {}, std::nullopt, "/konto/.local/share/Wochora", ""},
        {"leeres HOME", {"--benutzerordner"}, {{"HOME", ""}}, std::nullopt, "/konto/.local/share/Wochora", ""},
        {"relatives HOME",
         {"--benutzerordner"},
         {{"HOME", "h"}},
         std::nullopt,
         "",
         "HOME ist kein absoluter Pfad: „h“."},
    };
    // Every case gets a fresh Umgebung whose lookups answer only from that case's table.
    for (const auto& f : faelle) {
        Umgebung u;
        u.variable = [&](const char* n) -> std::optional<std::string> {
            auto it = f.variablen.find(n);
            if (it == f.variablen.end()) return std::nullopt;
            return it->second;
        };
        // The account's home is always "/konto", so a missing or empty HOME falls back to it,
        // while a relative HOME is an error instead.
        u.heimAusKonto = [] { return std::optional<std::string>("/konto"); };
        // Records which setting file was asked for, so the XDG_CONFIG_HOME case can prove that
        // exactly one file, "/c/wochora/ordner", was read.
        std::vector<std::string> gelesen;
        u.ersteZeile = [&](const std::string& datei) {
            gelesen.push_back(datei);
            return f.einstellung;
        };
        // The base for a relative --ordner: "rel/" becomes "/start/rel" and "../a" becomes "/a",
        // with trailing separators and dot parts resolved away.
        u.aktuell = "/start";
        const Aufruf a = Aufruf_Lesen(f.args, false);
        // ASSERT inside this loop returns from the whole test, so one unparsable argument list
        // stops every later case.
        ASSERT_EQ(a.fehler, "") << f.was;
        const Ordnerwahl w = Arbeitsordner_Waehlen(a, u);
        EXPECT_EQ(w.ordner, f.ordner) << f.was;
        EXPECT_EQ(w.fehler, f.fehler) << f.was;
        // Without XDG_CONFIG_HOME the file lies under HOME, as the message
        // "/h/.config/wochora/ordner" in the relative setting case shows.
        if (f.variablen.count("XDG_CONFIG_HOME")) {
            EXPECT_EQ(gelesen, std::vector<std::string>{"/c/wochora/ordner"});
        }
    }
    // Nothing to go by at all.
    Umgebung leer{[](const char*) { return std::optional<std::string>(); },
                  [] { return std::optional<std::string>(); },
                  [](const std::string&) { return std::optional<std::string>(); },
                  "/start",
                  {},
                  {},
                  {}};
    // Every lookup here comes back empty, so neither HOME nor the account gives a home and the
    // choice fails with this message.
    EXPECT_EQ(Arbeitsordner_Waehlen(Aufruf_Lesen({"--benutzerordner"}, false), leer).fehler,
              "Der Benutzerordner ist unbekannt: HOME ist nicht gesetzt.");
}

// Entering a folder changes the whole process's current folder, so each test gets its own folder
// in the temp directory under a random number and is put back afterwards.
class ArbeitsordnerAnlegen : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before any test moves; TearDown returns here before removing the base, so later
        // tests start where this one did.
        vorher = fs::current_path();
        std::random_device z;
        basis = fs::temp_directory_path() / ("wochora-ordner-" + std::to_string(z()));
        // create_directory yields false when the name already exists, so a leftover folder fails
        // the setup instead of being reused.
        ASSERT_TRUE(fs::create_directory(basis));
    }
    void TearDown() override {
        fs::current_path(vorher);
        fs::remove_all(basis);
    }
    fs::path vorher, basis;
};

TEST_F(ArbeitsordnerAnlegen, NurDerLetzteTeilEinesGenanntenOrdners) {
    // A network drive that is not mounted: its mount point is there, the share's folder not.
    Ordnerwahl nas{(basis / "nas" / "Wochora").string(), false, "", true};
    // The second argument false means not at login. The parent is missing, so nothing is made and
    // the process stays where it was.
    Wechsel w = Arbeitsordner_Betreten(nas, false);
    EXPECT_EQ(w.fehler, "Der Ordner „" + (basis / "nas").string() +
                            "“, in dem der Arbeitsordner liegen soll, fehlt. Ist das Laufwerk eingebunden?");
    EXPECT_FALSE(fs::exists(basis / "nas"));
    EXPECT_EQ(fs::current_path(), vorher);

    // Once the mount point exists, only the last part is made, and it is entered.
    fs::create_directory(basis / "nas");
    w = Arbeitsordner_Betreten(nas, false);
    EXPECT_EQ(w.fehler, "");
    EXPECT_EQ(fs::current_path(), basis / "nas" / "Wochora");

    // A file in the folder's place is reported, not replaced.
    std::ofstream(basis / "datei") << "x";
    EXPECT_EQ(Arbeitsordner_Betreten({(basis / "datei").string(), false, "", true}, false).fehler,
              "„" + (basis / "datei").string() + "“ ist kein Ordner.");
}

// Started in a folder that was deleted meanwhile: a relative --ordner cannot be found, and
// the message says why instead of naming a folder without a name.
TEST_F(ArbeitsordnerAnlegen, GeloeschterAktuellerOrdner) {
    // Entering and then deleting the folder leaves the process in a current folder that no longer
    // exists, so systemUmgebung reports an empty aktuell with the error no_such_file_or_directory.
    fs::create_directory(basis / "weg");
    fs::current_path(basis / "weg");
    fs::remove(basis / "weg");
    const Umgebung u = systemUmgebung();
    EXPECT_EQ(u.aktuell, "");
    EXPECT_EQ(u.aktuellFehler, std::errc::no_such_file_or_directory);

    Ordnerwahl w = Arbeitsordner_Waehlen(Aufruf_Lesen({"--ordner", "rel"}, false), u);
    EXPECT_EQ(w.ordner, "");
    EXPECT_EQ(w.fehler, "Der Ordner „rel“ ist relativ angegeben, aber den aktuellen Ordner gibt es nicht mehr. "
                        "Bitte einen absoluten Pfad angeben.");
    w = Arbeitsordner_Waehlen(Aufruf_Lesen({}, false), u);
    EXPECT_EQ(w.fehler,
              "Das Programm soll im aktuellen Ordner arbeiten, aber den aktuellen Ordner gibt es nicht mehr.");
    // An absolute name does not need it.
    w = Arbeitsordner_Waehlen(Aufruf_Lesen({"--ordner", (basis / "abs").string()}, false), u);
    // The absolute folder "abs" does not exist yet; it is made because its parent, the base,
    // exists and it was typed with --ordner.
    EXPECT_EQ(w.fehler, "");
    EXPECT_EQ(Arbeitsordner_Betreten(w, false).fehler, "");
    EXPECT_EQ(fs::current_path(), basis / "abs");
}

// What a user without the right to a folder on the way is told: which folder, and that the
// permission is missing.
TEST_F(ArbeitsordnerAnlegen, FehlendeBerechtigungMitDemOrdner) {
    // The three folders differ only in what others may do: with 0700 they may not pass through
    // "zu", with 0755 they may enter "lesen" but not create in it, and with 0744 they may list
    // "ohne" but not enter it.
    for (const char* o : {"zu", "lesen", "ohne"})
        fs::create_directory(basis / o);
    fs::permissions(basis / "zu", fs::perms::owner_all);                                                    // 0700
    fs::permissions(basis / "lesen", fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);  // 0755
    fs::permissions(basis / "ohne", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read); // 0744
    const std::string b = basis.string();
    // The folders belong to the test's own user with full owner rights, so these messages only
    // arise when the checks run without those rights; AlsNiemand's result must be 0.
    const int ergebnis = testhilfe::AlsNiemand([&] {
        // The current folder that nobody else may enter, with a relative --ordner in it.
        EXPECT_EQ(Arbeitsordner_Betreten({b + "/zu/rel", false, "", true}, false).fehler,
                  "Der Arbeitsordner „" + b + "/zu/rel“ ist nicht erreichbar: für den Ordner „" + b +
                      "/zu“ fehlt die Berechtigung.");
        // Even when missing parents may be made, the walk stops at "zu" with the permission
        // message rather than a failure to create "a".
        EXPECT_EQ(Arbeitsordner_Betreten({b + "/zu/a/b", true, "", true}, false).fehler,
                  "Der Arbeitsordner „" + b + "/zu/a/b“ ist nicht erreichbar: für den Ordner „" + b +
                      "/zu“ fehlt die Berechtigung.");
        EXPECT_EQ(Arbeitsordner_Betreten({b + "/lesen/neu", false, "", true}, false).fehler,
                  "Der Arbeitsordner „" + b + "/lesen/neu“ konnte nicht angelegt werden: keine Berechtigung.");
        EXPECT_EQ(Arbeitsordner_Betreten({b + "/ohne", false, "", true}, false).fehler,
                  "Der Arbeitsordner „" + b + "/ohne“ kann nicht betreten werden: keine Berechtigung.");
        // At login such a folder counts as not usable, quietly.
        EXPECT_FALSE(Arbeitsordner_Betreten({b + "/zu/rel", false, "", true}, true).fehler.empty());
    });
    // A non-zero result means the checks inside did not run through.
    EXPECT_EQ(ergebnis, 0);
}

// A folder that the environment or the setting names is used as it is: missing, it lies on a
// drive that is not mounted, and nothing is made in its place, though its parent is there (the
// empty mount point). Typed with --ordner, the same folder is made.
TEST_F(ArbeitsordnerAnlegen, EingestellterOrdnerNieAngelegt) {
    // Only the mount point exists; the folder named below it is missing in all three cases.
    fs::create_directory(basis / "nas");
    const std::string ordner = (basis / "nas" / "Wochora").string();
    // The message names the setting file under HOME, which is "heim" in the base, as no
    // XDG_CONFIG_HOME is given.
    const std::string datei = (basis / "heim" / ".config" / "wochora" / "ordner").string();
    struct Fall {
        const char* was;
        std::vector<std::string> args;
        std::map<std::string, std::string> variablen;
        std::optional<std::string> einstellung;
        std::string fehler; // empty: created and entered
    } faelle[] = {
        {"Einstellung",
         {"--benutzerordner"},
         {},
         ordner,
         "Der Arbeitsordner „" + ordner + "“ fehlt. Ist das Laufwerk eingebunden? Er ist in „" + datei +
             "“ eingestellt und wird nicht angelegt."},
        {"Umgebung",
         {"--benutzerordner"},
         {{"WOCHORA_ORDNER", ordner}},
         std::nullopt,
         "Der Arbeitsordner „" + ordner +
             "“ fehlt. Ist das Laufwerk eingebunden? Er ist in WOCHORA_ORDNER eingestellt und wird nicht angelegt."},
        {"--ordner", {"--benutzerordner", "--ordner", ordner}, {{"WOCHORA_ORDNER", "/w"}}, "/e", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Umgebung u;
        u.variable = [&](const char* n) -> std::optional<std::string> {
            // HOME is answered for every case first, before the case's own variables.
            if (std::string(n) == "HOME") return (basis / "heim").string();
            auto it = f.variablen.find(n);
            if (it == f.variablen.end()) return std::nullopt;
            return it->second;
        };
        u.heimAusKonto = [] { return std::optional<std::string>(); };
        u.ersteZeile = [&](const std::string&) { return f.einstellung; };
        u.aktuell = basis.string();
        // All three sources choose the same folder; only where it came from differs, and that
        // alone decides whether it may be made.
        const Ordnerwahl wahl = Arbeitsordner_Waehlen(Aufruf_Lesen(f.args, false), u);
        ASSERT_EQ(wahl.fehler, "");
        ASSERT_EQ(wahl.ordner, ordner);
        // At login it only counts as missing, quietly.
        Wechsel w = Arbeitsordner_Betreten(wahl, true);
        EXPECT_TRUE(w.fehlt);
        EXPECT_EQ(w.fehler, "");
        w = Arbeitsordner_Betreten(wahl, false);
        EXPECT_EQ(w.fehler, f.fehler);
        // The folder exists and is the current one only in the --ordner case, whose expected
        // message is empty.
        EXPECT_EQ(fs::exists(ordner), f.fehler.empty());
        EXPECT_EQ(fs::current_path(), f.fehler.empty() ? fs::path(ordner) : vorher);
        // Reset for the next case: back to the saved folder and the made folder removed; remove
        // does nothing when it was never made.
        fs::current_path(vorher);
        fs::remove(ordner);
    }
}

// The user's own folder may be made together with every missing parent, but only outside login.
TEST_F(ArbeitsordnerAnlegen, DerEigeneOrdnerMitSeinenEltern) {
    const fs::path eigener = basis / "heim" / ".local" / "share" / "Wochora";
    const Ordnerwahl wahl{eigener.string(), true, "", true};
    // At login nothing is created: whoever has no folder does not use the suite.
    Wechsel w = Arbeitsordner_Betreten(wahl, true);
    EXPECT_TRUE(w.fehlt);
    EXPECT_EQ(w.fehler, "");
    // Not even the first missing parent, "heim", is made at login.
    EXPECT_FALSE(fs::exists(basis / "heim"));

    w = Arbeitsordner_Betreten(wahl, false);
    EXPECT_EQ(w.fehler, "");
    EXPECT_EQ(fs::current_path(), eigener);
    struct stat st {};
    ASSERT_EQ(::stat((basis / "heim" / ".local").c_str(), &st), 0);
    // No group or other permission bits on a created parent such as ".local": the folders made on
    // the way are private too.
    EXPECT_EQ(st.st_mode & 077, 0u); // the user's data folders are private
    // Now that it exists, the same choice counts as found at login.
    EXPECT_FALSE(Arbeitsordner_Betreten(wahl, true).fehlt);
}

} // namespace
