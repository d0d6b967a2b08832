// The working folder saved, brought back and repaired with wochora-kalender, as a user calls
// it: days moved to a new folder come back byte for byte and readable, days copied without
// their times read again after the repair, and an archive from elsewhere that holds anything
// but day files is refused whole.
#include "Sicherung.h"
#include "Aufruf.h"
#include "GeburtstagSpeicher.h"
#include "Satz.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

namespace fs = std::filesystem;

struct Ergebnis {
    int code;
    std::string aus, fehler;
};

dateistrg::TTerminTag Termintag(const char* text, int stunde) {
    dateistrg::TTerminTag t;
    dateistrg::TerminTag_Leeren(t);
    t.Termine[0].Beschreibung.Setzen(text);
    t.Termine[0].Anfang_Stunde = static_cast<std::uint8_t>(stunde);
    t.Termine[0].Anfang_Minute = 0;
    t.Termine[0].Ende_Stunde = static_cast<std::uint8_t>(stunde + 1);
    t.Termine[0].Ende_Minute = 30;
    return t;
}

std::string Text(const std::string& datei) {
    std::ifstream ein(datei, std::ios::binary);
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

void Schreiben(const std::string& datei, const std::string& text) {
    std::ofstream aus(datei, std::ios::binary | std::ios::trunc);
    aus << text;
}

// Every file of a folder with its bytes.
// The folder's files, without the lock file that every save leaves behind.
std::map<std::string, std::string> Inhalt(const std::string& ordner) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(ordner))
        if (e.path().filename() != plattform::Sperrdatei_Name(""))
            m[e.path().filename().string()] = fs::is_symlink(e.symlink_status()) ? "->" : Text(e.path().string());
    return m;
}

class Sicherung : public ::testing::Test {
protected:
    void SetUp() override {
        testhilfe::Zeitzone("Europe/Berlin");
        alt = temp.pfad() + "/alt";
        neu = temp.pfad() + "/neu";
        archiv = temp.pfad() + "/sicherung.tar";
        fs::create_directory(alt);
    }

    Ergebnis Aufrufen(std::vector<std::string> argumente, const std::string& eingabe = "") {
        std::istringstream ein(eingabe);
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        const int code = Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), uhr);
        return {code, aus.str(), fehler.str()};
    }

    // Whether the store reads the day without a message, as the planners would.
    bool Lesbar(const std::string& pfad) {
        melder.meldungen.clear();
        if (pfad.size() > 10 && pfad.ends_with(". 26.dat")) {
            dateistrg::TTerminTag t;
            termine.TerminTag_Lesen(t, pfad);
            return termine.DateiFehler() == 0 && melder.meldungen.empty();
        }
        dateistrg::TGeburtstagTag g;
        geburtstage.GeburtstagTag_Lesen(pfad, g);
        return geburtstage.DateiFehler() == 0 && melder.meldungen.empty();
    }

    // A folder as Wochora and Festora leave it: two appointment days, a birthday day, saved
    // at different times, and a note of the user's that is no day.
    void Ordner_Fuellen() {
        testhilfe::Ablegen(termine, Termintag("Zahnarzt", 9), alt + "/05. 03. 26.dat");
        uhr.vorstellen(std::chrono::hours{26});
        testhilfe::Ablegen(termine, Termintag("Chorprobe", 19), alt + "/17. 11. 26.dat");
        uhr.vorstellen(std::chrono::minutes{7});
        testhilfe::Ablegen(geburtstage, alt + "/02. 07.dat", testhilfe::GeburtstagTag_Mit({{"Jörg", 1990}}));
        Schreiben(alt + "/notiz.txt", "keine Tagesdatei");
        uhr.vorstellen(std::chrono::hours{1});
    }

    testhilfe::TempOrdner temp;
    std::string alt, neu, archiv;
    plattform::TestUhr uhr{plattform::lokal(2026, 3, 1, 10, 0, 4)};
    testhilfe::AufzeichnenderMelder melder;
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher termine{umgebung};
    dateistrg::GeburtstagSpeicher geburtstage{umgebung};
};

// Moved to a new, empty folder: the same days, byte for byte, each reading cleanly; the note
// and a link stay behind, and the archive is not overwritten by a second backup.
TEST_F(Sicherung, SichernUndInLeerenOrdnerZurueckholen) {
    Ordner_Fuellen();
    fs::create_symlink(alt + "/05. 03. 26.dat", alt + "/06. 03. 26.dat");

    const auto s = Aufrufen({"sichern", "--ordner", alt, archiv});
    ASSERT_EQ(s.code, 0) << s.fehler;
    EXPECT_EQ(s.aus, "2 Termintage und 1 Geburtstagstag in „" + archiv + "“ gesichert.\n");
    EXPECT_EQ(s.fehler, "");
    EXPECT_EQ(fs::status(archiv).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const auto zurueck = Aufrufen({"wiederherstellen-ordner", "--ordner", neu, archiv});
    ASSERT_EQ(zurueck.code, 0) << zurueck.aus << zurueck.fehler;
    EXPECT_EQ(zurueck.aus, "3 Tage wiederhergestellt, 0 schon so vorhanden, 0 nicht übernommen.\n");
    auto erwartet = Inhalt(alt);
    erwartet.erase("notiz.txt");
    erwartet.erase("06. 03. 26.dat");
    EXPECT_EQ(Inhalt(neu), erwartet);
    for (const auto& [name, bytes] : erwartet)
        EXPECT_TRUE(Lesbar(neu + "/" + name)) << name << ": " << testing::PrintToString(melder.texte());

    // Again: nothing to do, and nothing changed.
    const auto nochmal = Aufrufen({"wiederherstellen-ordner", "--ordner", neu, archiv});
    EXPECT_EQ(nochmal.code, 0);
    EXPECT_EQ(nochmal.aus, "0 Tage wiederhergestellt, 3 schon so vorhanden, 0 nicht übernommen.\n");

    const std::string vorher = Text(archiv);
    const auto zweite = Aufrufen({"sichern", "--ordner", alt, archiv});
    EXPECT_EQ(zweite.code, 2);
    EXPECT_NE(zweite.fehler.find("gibt es schon"), std::string::npos) << zweite.fehler;
    EXPECT_EQ(Text(archiv), vorher);
}

// A day saved in the folder after the backup stays; so does one that does not read cleanly,
// and a link in its place is replaced, never written through. --ueberschreiben takes all.
TEST_F(Sicherung, NeuereUndUnlesbareTageBleiben) {
    Ordner_Fuellen();
    ASSERT_EQ(Aufrufen({"sichern", "--ordner", alt, archiv}).code, 0);
    fs::create_directory(neu);
    testhilfe::Ablegen(termine, Termintag("Später eingetragen", 14), neu + "/05. 03. 26.dat");
    testhilfe::Ablegen(termine, Termintag("Von Hand verschoben", 14), neu + "/17. 11. 26.dat");
    testhilfe::DateizeitVerschieben(neu + "/17. 11. 26.dat", 3 * 86400 + 11);
    const std::string fremd = temp.pfad() + "/fremd.dat";
    Schreiben(fremd, "fremde Datei");
    fs::create_symlink(fremd, neu + "/02. 07.dat");
    const auto vorher = Inhalt(neu);

    const auto r = Aufrufen({"wiederherstellen-ordner", "--ordner", neu, archiv});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("„05. 03. 26.dat“ ist im Ordner neuer"), std::string::npos) << r.aus;
    EXPECT_NE(r.aus.find("„17. 11. 26.dat“ lässt sich im Ordner nicht einwandfrei lesen"), std::string::npos) << r.aus;
    EXPECT_NE(r.aus.find("„02. 07.dat“ lässt sich im Ordner nicht einwandfrei lesen"), std::string::npos) << r.aus;
    EXPECT_NE(r.aus.find("0 Tage wiederhergestellt, 0 schon so vorhanden, 3 nicht übernommen."), std::string::npos);
    EXPECT_NE(r.aus.find("--ueberschreiben"), std::string::npos);
    EXPECT_EQ(Inhalt(neu), vorher);

    const auto ganz = Aufrufen({"wiederherstellen-ordner", "--ordner", neu, "--ueberschreiben", archiv});
    EXPECT_EQ(ganz.code, 0) << ganz.aus << ganz.fehler;
    auto erwartet = Inhalt(alt);
    erwartet.erase("notiz.txt");
    EXPECT_EQ(Inhalt(neu), erwartet);
    EXPECT_FALSE(fs::is_symlink(neu + "/02. 07.dat"));
    EXPECT_EQ(Text(fremd), "fremde Datei");
}

// Days copied without their times (cp without -p, a mail, scp) read as changed: the export
// leaves them out. The repair names them, changes nothing without a yes, and afterwards they
// read cleanly and export; a file that is no valid day is named and left as it is.
TEST_F(Sicherung, ReparierenNachKopieOhneZeiten) {
    Ordner_Fuellen();
    fs::create_directory(neu);
    for (const char* n : {"05. 03. 26.dat", "17. 11. 26.dat", "02. 07.dat"}) {
        fs::copy_file(alt + "/" + n, neu + "/" + n);
        testhilfe::DateizeitVerschieben(neu + "/" + n, 2 * 86400 + 3 * 3600 + 17);
    }
    // A whole record with a slot no planner writes, and a cut-off day, both copied the same way.
    auto kaputt = testhilfe::DateiBytes(alt + "/05. 03. 26.dat");
    kaputt[4 + 256] = 25;
    testhilfe::DateiSchreiben(neu + "/06. 03. 26.dat", kaputt);
    testhilfe::DateiSchreiben(neu + "/07. 03. 26.dat",
                              std::vector<unsigned char>(kaputt.begin(), kaputt.begin() + 100));
    testhilfe::DateizeitVerschieben(neu + "/06. 03. 26.dat", 5000);
    const auto unbrauchbar = testhilfe::DateiBytes(neu + "/06. 03. 26.dat");

    EXPECT_FALSE(Lesbar(neu + "/05. 03. 26.dat"));
    const auto vorExport = Aufrufen({"export", "--ordner", neu, "-"});
    EXPECT_EQ(vorExport.aus.find("Zahnarzt"), std::string::npos);

    const auto nein = Aufrufen({"reparieren", "--ordner", neu}, "n\n");
    EXPECT_EQ(nein.code, 1);
    EXPECT_EQ(nein.aus, "Bleibt, wie sie ist: „06. 03. 26.dat“ enthält einen Termin mit unmöglicher Zeit.\n"
                        "Bleibt, wie sie ist: „07. 03. 26.dat“ ist keine ganze Tagesdatei (100 statt 5204 Bytes).\n"
                        "Diese Tagesdateien wurden ohne ihre Zeit kopiert oder verschoben; ihre Zeit wird aus ihrem "
                        "Speicherstempel gesetzt:\n"
                        "  02. 07.dat\n  05. 03. 26.dat\n  17. 11. 26.dat\n"
                        "Jetzt reparieren? [j/N] Nichts geändert.\n");
    EXPECT_FALSE(Lesbar(neu + "/05. 03. 26.dat"));

    const auto ja = Aufrufen({"reparieren", "--ordner", neu}, "j\n");
    EXPECT_EQ(ja.code, 1) << ja.fehler; // two days were left alone
    EXPECT_NE(ja.aus.find("3 Tage repariert."), std::string::npos) << ja.aus;
    EXPECT_EQ(ja.fehler, "");
    for (const char* n : {"05. 03. 26.dat", "17. 11. 26.dat", "02. 07.dat"}) {
        EXPECT_TRUE(Lesbar(neu + "/" + n)) << n;
        EXPECT_EQ(Text(neu + "/" + n), Text(alt + "/" + n)) << n;
    }
    EXPECT_EQ(testhilfe::DateiBytes(neu + "/06. 03. 26.dat"), unbrauchbar);
    const auto nachExport = Aufrufen({"export", "--ordner", neu, "-"});
    EXPECT_NE(nachExport.aus.find("SUMMARY:Zahnarzt"), std::string::npos);
    EXPECT_NE(nachExport.aus.find("SUMMARY:Chorprobe"), std::string::npos);

    // Nothing left to do; a script's --ja asks nothing.
    fs::remove(neu + "/06. 03. 26.dat");
    fs::remove(neu + "/07. 03. 26.dat");
    const auto leer = Aufrufen({"reparieren", "--ordner", neu, "--ja"});
    EXPECT_EQ(leer.code, 0);
    EXPECT_EQ(leer.aus, "Keine Tagesdatei braucht eine neue Zeit.\n");
    // A whole day back would pass for another time zone; seven seconds more do not.
    testhilfe::DateizeitVerschieben(neu + "/02. 07.dat", -86407);
    const auto skript = Aufrufen({"reparieren", "--ordner", neu, "--ja"});
    EXPECT_EQ(skript.code, 0);
    EXPECT_EQ(skript.aus.find("[j/N]"), std::string::npos);
    EXPECT_TRUE(Lesbar(neu + "/02. 07.dat"));
}

// The checksum of a header changed by hand, as a forger would set it.
void Pruefsumme_Setzen(std::string& archiv, std::size_t kopf) {
    unsigned summe = 0;
    for (std::size_t i = 0; i < 512; ++i)
        summe += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(archiv[kopf + i]);
    char feld[8];
    std::snprintf(feld, sizeof feld, "%06o", summe);
    std::copy_n(feld, 7, archiv.begin() + static_cast<std::ptrdiff_t>(kopf + 148));
    archiv[kopf + 155] = ' ';
}

std::string Mit_Name(std::string archiv, const std::string& name) {
    std::fill_n(archiv.begin(), 100, '\0');
    std::copy(name.begin(), name.end(), archiv.begin());
    Pruefsumme_Setzen(archiv, 0);
    return archiv;
}

std::string Mit_Art(std::string archiv, char art, const std::string& ziel = "") {
    archiv[156] = art;
    std::copy(ziel.begin(), ziel.end(), archiv.begin() + 157);
    Pruefsumme_Setzen(archiv, 0);
    return archiv;
}

// An archive is outside input: a member that would land outside the folder, a link, a folder,
// a name that is no day file, a doubled day, a forged or cut-off archive is refused whole,
// and no file is written anywhere.
TEST_F(Sicherung, FremdesArchivWirdGanzAbgelehnt) {
    const std::string tag = Text([&] {
        testhilfe::Ablegen(termine, Termintag("Zahnarzt", 9), alt + "/05. 03. 26.dat");
        return alt + "/05. 03. 26.dat";
    }());
    const std::vector<Archivdatei> gut{{"05. 03. 26.dat", tag, 1772701200}, {"06. 03. 26.dat", tag, 1772701200}};
    const std::string echt = Archiv_Schreiben(gut);
    ASSERT_EQ(Archiv_Lesen(echt).fehler, "");
    ASSERT_EQ(Archiv_Lesen(echt).dateien, gut);
    std::string zweimal = Archiv_Schreiben({gut[0], gut[0]});
    std::string mitPfad = echt;
    mitPfad[345] = 'x';
    Pruefsumme_Setzen(mitPfad, 0);
    std::string falscheSumme = echt;
    falscheSumme[10] = 'x';
    std::string nachDemEnde = echt + std::string(512, 'x');

    struct Fall {
        const char* was;
        std::string archiv;
        const char* grund;
    };
    const std::vector<Fall> faelle{
        {"Weg hinaus", Mit_Name(echt, "../05. 03. 26.dat"), "keine Tagesdatei"},
        {"absoluter Pfad", Mit_Name(echt, "/tmp/05. 03. 26.dat"), "keine Tagesdatei"},
        {"Unterordner", Mit_Name(echt, "unter/05. 03. 26.dat"), "keine Tagesdatei"},
        {"versteckt", Mit_Name(echt, ".05. 03. 26.dat"), "keine Tagesdatei"},
        {"kein Tag", Mit_Name(echt, "31. 02. 26.dat"), "keine Tagesdatei"},
        {"Verweis", Mit_Art(echt, '2', "/etc/passwd"), "Verweis"},
        {"harter Verweis", Mit_Art(echt, '1', "06. 03. 26.dat"), "Verweis"},
        {"Ordner", Mit_Art(echt, '5'), "Ordner"},
        {"Gerät", Mit_Art(echt, '3'), "keine gewöhnliche Datei"},
        {"Pfadvorsatz", mitPfad, "Pfad"},
        {"zweimal", zweimal, "zweimal"},
        {"Prüfsumme", falscheSumme, "Prüfsumme"},
        {"abgeschnitten", echt.substr(0, 700), "bricht"},
        {"ohne Ende", echt.substr(0, echt.size() - 1024), "Ende"},
        {"Daten nach dem Ende", nachDemEnde, "Hinter dem Ende"},
        {"keine tar-Datei", std::string(2048, 'a'), "kein tar-Archiv"},
    };
    fs::create_directory(neu);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Schreiben(archiv, f.archiv);
        const auto r = Aufrufen({"wiederherstellen-ordner", "--ordner", neu, "--ueberschreiben", archiv});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.fehler.find(f.grund), std::string::npos) << r.fehler;
        EXPECT_NE(r.fehler.find("Nichts wiederhergestellt."), std::string::npos) << r.fehler;
        EXPECT_TRUE(fs::is_empty(neu));
        EXPECT_FALSE(fs::exists(temp.pfad() + "/05. 03. 26.dat"));
        EXPECT_FALSE(fs::exists(neu + "/unter"));
    }
}

TEST_F(Sicherung, AufrufFehler) {
    struct Fall {
        std::vector<std::string> argumente;
        std::string fehler;
    };
    const std::string fehlt = temp.pfad() + "/fehlt";
    const std::vector<Fall> faelle{
        {{"sichern", "--ordner", "."}, "sichern braucht eine Zieldatei."},
        {{"wiederherstellen-ordner", "--ordner", "."}, "wiederherstellen-ordner braucht ein Archiv."},
        {{"reparieren", "--ordner", ".", "x"}, "reparieren braucht keine Datei."},
        {{"reparieren", "--ueberschreiben"}, "--ueberschreiben gilt nur für wiederherstellen-ordner."},
        {{"sichern", "--ja", "x.tar"}, "--ja gilt nur für reparieren."},
        {{"sichern", "--von", "01.01.2026", "x.tar"}, "--von und --bis gelten nicht für sichern."},
        {{"reparieren", "--ordner", "fehlt"}, "Den Arbeitsordner „" + fehlt + "“ gibt es nicht; nichts repariert."},
        {{"sichern", "--ordner", "fehlt", "x.tar"},
         "Den Arbeitsordner „" + fehlt + "“ gibt es nicht; nichts gesichert."},
        {{"wiederherstellen-ordner", "--ordner", ".", "fehlt.tar"},
         "Das Archiv „fehlt.tar“ konnte nicht gelesen werden."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fehler);
        const auto r = Aufrufen(f.argumente);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.fehler, "wochora-kalender: " + f.fehler + "\nMehr mit: wochora-kalender --help\n");
    }
    EXPECT_FALSE(fs::exists("x.tar"));
    const auto hilfe = Aufrufen({"--help"});
    for (const char* befehl : {"sichern", "wiederherstellen-ordner", "reparieren", "--ueberschreiben", "--ja"})
        EXPECT_NE(hilfe.aus.find(befehl), std::string::npos) << befehl;
}

} // namespace
