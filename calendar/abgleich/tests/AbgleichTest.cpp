// The sync's decisions as a table, without any file; then the command on folders of the
// test's own where no server is needed: birthdays, unreadable days, a lost or broken state.
#include "Abgleichen.h"
#include "Ablage.h"
#include "Speicher.h"
#include "Aufruf.h"
#include "GeburtstagSpeicher.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

namespace fs = std::filesystem;

Schluessel S(int tag, int stunde, const char* text, int monat = 1, int jahr = 2027) {
    return {MachDatum(jahr, monat, tag),
            static_cast<std::uint8_t>(stunde),
            0,
            static_cast<std::uint8_t>(stunde + 1),
            0,
            text};
}

const Zeitraum Bereich{MachDatum(2026, 12, 1), MachDatum(2027, 12, 1)};

} // namespace

TEST(Abgleich, WasGeschiehtBeiWelcherAenderung) {
    struct Fall {
        Hier hier;
        Server server;
        bool einzeln;
        Schritt schritt;
    };
    const Fall faelle[] = {
        {Hier::Unveraendert, Server::Unveraendert, true, Schritt::Nichts},
        {Hier::Unveraendert, Server::Geaendert, true, Schritt::Eintragen},
        {Hier::Unveraendert, Server::Geloescht, true, Schritt::Austragen},
        {Hier::Geloescht, Server::Unveraendert, true, Schritt::Loeschen},
        {Hier::Geloescht, Server::Geaendert, true, Schritt::Konflikt},
        {Hier::Geloescht, Server::Geloescht, true, Schritt::Vergessen},
        // A series is never deleted there for what was deleted here.
        {Hier::Geloescht, Server::Unveraendert, false, Schritt::Serie_Melden},
        {Hier::Teilweise, Server::Unveraendert, false, Schritt::Serie_Melden},
        {Hier::Teilweise, Server::Geaendert, false, Schritt::Konflikt},
        {Hier::Teilweise, Server::Geloescht, false, Schritt::Austragen},
        // A file that cannot be read decides nothing, whatever happened here.
        {Hier::Geloescht, Server::Unlesbar, true, Schritt::Nichts},
        {Hier::Unveraendert, Server::Unlesbar, false, Schritt::Nichts},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Entscheiden(f.hier, f.server, f.einzeln), f.schritt)
            << static_cast<int>(f.hier) << " " << static_cast<int>(f.server) << " " << f.einzeln;
}

TEST(Abgleich, PlanAusZustandOrdnerUndTagen) {
    // The state of the last sync: four files, each standing for appointments of January 2027,
    // one also for an old one outside the range.
    Zustand z;
    z.zeitraum = Bereich;
    z.dateien["zahnarzt.ics"] = {"1", {S(5, 9, "Zahnarzt")}, true, false};
    z.dateien["sport.ics"] = {"2", {S(6, 18, "Sport"), S(13, 18, "Sport"), S(20, 18, "Sport")}, false, true};
    z.dateien["alt.ics"] = {"3", {S(1, 9, "Alt", 1, 2026)}, true, false};
    z.dateien["kino.ics"] = {"4", {S(8, 20, "Kino")}, true, false};
    const std::set<Schluessel> alles = {S(5, 9, "Zahnarzt"), S(6, 18, "Sport"), S(13, 18, "Sport"), S(20, 18, "Sport"),
                                        S(8, 20, "Kino")};
    const std::map<std::string, std::optional<std::string>> unveraendert = {
        {"zahnarzt.ics", "1"}, {"sport.ics", "2"}, {"alt.ics", "3"}, {"kino.ics", "4"}};
    auto ohne = [&](std::initializer_list<Schluessel> weg) {
        auto s = alles;
        for (const auto& w : weg)
            s.erase(w);
        return s;
    };
    auto mit = [&](std::map<std::string, std::optional<std::string>> m,
                   std::initializer_list<std::pair<const char*, std::optional<std::string>>> aenderungen) {
        for (const auto& [n, summe] : aenderungen)
            if (summe && *summe == "weg")
                m.erase(n);
            else
                m[n] = summe;
        return m;
    };
    struct Fall {
        const char* was;
        std::set<Schluessel> hier;
        std::set<dateistrg::Datum> unbekannt;
        std::map<std::string, std::optional<std::string>> vdir;
        Zeitraum bereich;
        std::vector<Aktion> plan;
    };
    const Zeitraum spaeter{MachDatum(2026, 12, 2), MachDatum(2027, 12, 2)};
    const std::vector<Fall> faelle = {
        {"nichts geändert", alles, {}, unveraendert, Bereich, {}},
        {"der Zeitraum rückt weiter: die Serie wird nachgesehen",
         alles,
         {},
         unveraendert,
         spaeter,
         {{Schritt::Nachsehen, "sport.ics"}}},
        {"hier gelöscht",
         ohne({S(5, 9, "Zahnarzt")}),
         {},
         unveraendert,
         Bereich,
         {{Schritt::Loeschen, "zahnarzt.ics"}}},
        {"ein Tag nicht lesbar: nichts gilt als gelöscht",
         ohne({S(5, 9, "Zahnarzt")}),
         {MachDatum(2027, 1, 5)},
         unveraendert,
         Bereich,
         {}},
        {"ein Termin der Serie hier gelöscht",
         ohne({S(13, 18, "Sport")}),
         {},
         unveraendert,
         Bereich,
         {{Schritt::Serie_Melden, "sport.ics"}}},
        {"auf dem Server geändert, gelöscht, neu; Geburtstage nie zurück",
         alles,
         {},
         mit(unveraendert, {{"zahnarzt.ics", "9"},
                            {"kino.ics", "weg"},
                            {"neu.ics", "5"},
                            {"geburtstag-0101-1990-00@wochora.ics", "6"}}),
         Bereich,
         {{Schritt::Austragen, "kino.ics"}, {Schritt::Eintragen, "zahnarzt.ics"}, {Schritt::Eintragen, "neu.ics"}}},
        {"auf beiden Seiten geändert",
         ohne({S(5, 9, "Zahnarzt")}),
         {},
         mit(unveraendert, {{"zahnarzt.ics", "9"}}),
         Bereich,
         {{Schritt::Konflikt, "zahnarzt.ics"}}},
        {"auf beiden Seiten gelöscht",
         ohne({S(8, 20, "Kino")}),
         {},
         mit(unveraendert, {{"kino.ics", "weg"}}),
         Bereich,
         {{Schritt::Vergessen, "kino.ics"}}},
        {"unlesbare Datei entscheidet nichts",
         ohne({S(8, 20, "Kino")}),
         {},
         mit(unveraendert, {{"kino.ics", std::nullopt}}),
         Bereich,
         {}},
    };
    for (const Fall& f : faelle) {
        const Abgleich a(z, f.bereich, f.hier, f.unbekannt);
        EXPECT_EQ(a.Planen(f.vdir), f.plan) << f.was;
    }
}

TEST(Abgleich, OhneZustandWirdNurZusammengefuehrt) {
    // A lost state: every file is entered (what is there already stays once), every
    // appointment that no file stands for afterwards is written; nothing is deleted.
    const Zustand leer;
    const std::set<Schluessel> hier = {S(5, 9, "Zahnarzt"), S(8, 20, "Kino")};
    const Abgleich a(leer, Bereich, hier, {});
    const auto plan = a.Planen({{"zahnarzt.ics", "1"}, {"fremd.ics", "2"}});
    EXPECT_EQ(plan, (std::vector<Aktion>{{Schritt::Eintragen, "fremd.ics"}, {Schritt::Eintragen, "zahnarzt.ics"}}));

    Zustand danach;
    danach.dateien["zahnarzt.ics"] = {"1", {S(5, 9, "Zahnarzt")}, true, false};
    auto jetzt = hier;
    jetzt.insert(S(1, 9, "Alt", 1, 2026)); // outside the range: never written
    EXPECT_EQ(a.Neue_Termine(danach, jetzt), (std::vector<Schluessel>{S(8, 20, "Kino")}));
}

TEST(Abgleich, ZustandAlsText) {
    Zustand z;
    z.zeitraum = Bereich;
    z.dateien["a b\tc\n.ics"] = {"00ff-1a", {S(5, 9, "Zahn\xe4rzt \n"), S(6, 10, "")}, true, false};
    z.dateien["serie.ics"] = {"01-2", {}, false, true};
    z.dateien["voll.ics"] = {"01-3", {S(7, 9, "Da")}, false, true, {S(8, 9, "Abgelehnt"), S(9, 10, "Auch")}};
    z.geburtstage["geburtstag-0101-0-00@wochora.ics"] = "02-3";
    const std::string text = Zustand_Text(z);
    // The stored form, byte for byte: states written by earlier versions must stay readable.
    EXPECT_EQ(text, "wochora-abgleich 2\n"
                    "zeitraum 20261201 20271201\n"
                    "datei 61206209630a2e696373 00ff-1a e-\n"
                    "termin 20270105 0900 1000 5a61686ee4727a74200a\n"
                    "termin 20270106 1000 1100 -\n"
                    "datei 73657269652e696373 01-2 -n\n"
                    "datei 766f6c6c2e696373 01-3 -n\n"
                    "termin 20270107 0900 1000 4461\n"
                    "abgelehnt 20270108 0900 1000 416267656c65686e74\n"
                    "abgelehnt 20270109 1000 1100 41756368\n"
                    "geburtstag 676562757274737461672d303130312d302d303040776f63686f72612e696373 02-3\n"
                    "ende\n");
    EXPECT_EQ(Zustand_Lesen(text), z);
    // The state of the version before, without refused appointments, is read as it was.
    EXPECT_EQ(Zustand_Lesen("wochora-abgleich 1\ndatei 612e696373 01-2 e-\ntermin 20270105 0900 1000 41\nende\n"),
              (Zustand{std::nullopt, {{"a.ics", {"01-2", {S(5, 9, "A")}, true, false}}}, {}}));
    // Words apart by any blanks, more words than needed, no line end after the last line: as
    // a stream reads them.
    EXPECT_EQ(Zustand_Lesen("wochora-abgleich 2\ndatei 612e696373\t01-2  e- mehr\r\ntermin 20270105 0900 1000 41\nende"),
              (Zustand{std::nullopt, {{"a.ics", {"01-2", {S(5, 9, "A")}, true, false}}}, {}}));
    for (const char* kaputt : {"wochora-abgleich 2\n\nende\n", "wochora-abgleich 2\ndatei 61 01 e-\ntermin 20270105 2400 1000 41\nende\n",
                               "wochora-abgleich 2\ndatei 61 01 e-\ntermin 20270105 09x0 1000 41\nende\n",
                               "wochora-abgleich 2\nzeitraum 20271301 20271201\nende\n", "wochora-abgleich 2\ndatei 6 01 e-\nende\n"})
        EXPECT_EQ(Zustand_Lesen(kaputt), std::nullopt) << kaputt;
    // Cut off anywhere, or not a state at all: not taken.
    EXPECT_EQ(Zustand_Lesen(text.substr(0, text.size() - 5)), std::nullopt);
    EXPECT_EQ(Zustand_Lesen(text.substr(0, text.find("termin"))), std::nullopt);
    EXPECT_EQ(Zustand_Lesen("BEGIN:VCALENDAR\n"), std::nullopt);
    EXPECT_EQ(Zustand_Lesen(""), std::nullopt);
    EXPECT_EQ(Zustand_Lesen("wochora-abgleich 1\ntermin 20270105 0900 1000 41\nende\n"), std::nullopt);
}

// What a state of this version adds to a file's line: how the file looked on disk (so that
// it is not read again while it looks the same) and the day of a single event outside the
// range. The version before reads such a line and ignores them; this one reads a state
// without them, and one whose values it cannot read, as a state that knows neither.
TEST(Abgleich, ZustandMitKennungUndEreignistag) {
    Zustand z;
    z.zeitraum = Bereich;
    z.dateien["a.ics"] = {"01-2", {S(5, 9, "A")}, true, false, {}, "0123456789abcdef"};
    z.dateien["b.ics"] = {"02-3", {}, true, true, {}, "fedcba9876543210", MachDatum(2031, 2, 3)};
    const std::string text = Zustand_Text(z);
    EXPECT_NE(text.find("datei 612e696373 01-2 e- k=0123456789abcdef\n"), std::string::npos) << text;
    EXPECT_NE(text.find("datei 622e696373 02-3 en k=fedcba9876543210 t=20310203\n"), std::string::npos) << text;
    EXPECT_EQ(Zustand_Lesen(text), z);
    struct Fall {
        const char* zeile;
        std::string kennung;
        std::optional<dateistrg::Datum> tag;
    };
    const Fall faelle[] = {
        {"datei 612e696373 01-2 en", "", std::nullopt},
        {"datei 612e696373 01-2 en t=20310203 k=00ff", "00ff", MachDatum(2031, 2, 3)},
        {"datei 612e696373 01-2 en k=XYZ t=2031023", "", std::nullopt},
        {"datei 612e696373 01-2 en mehr k=00ff", "00ff", std::nullopt},
    };
    for (const Fall& f : faelle) {
        const auto gelesen = Zustand_Lesen(std::string("wochora-abgleich 2\n") + f.zeile + "\nende\n");
        ASSERT_TRUE(gelesen) << f.zeile;
        const Dateistand& d = gelesen->dateien.at("a.ics");
        EXPECT_EQ(d.kennung, f.kennung) << f.zeile;
        EXPECT_EQ(d.ereignistag, f.tag) << f.zeile;
        EXPECT_EQ(d.pruefsumme, "01-2") << f.zeile;
    }
}

// A file of one event outside the range is looked at again when the range moves only where
// the new days reach the event's day (a day to spare on either side); one that knows no day
// (a state of the version before, a series) at every move, as before.
TEST(Abgleich, EinzelnerTerminAusserhalbErstWennDerZeitraumIhnErreicht) {
    Zustand z;
    z.zeitraum = Bereich;
    z.dateien["spaeter.ics"] = {"1", {}, true, true, {}, "", MachDatum(2027, 12, 20)};
    z.dateien["ohne.ics"] = {"2", {}, true, true};
    const std::map<std::string, std::optional<std::string>> vdir = {{"spaeter.ics", "1"}, {"ohne.ics", "2"}};
    auto plan = [&](int tage) {
        const Zeitraum b{dateistrg::PlusTage(Bereich.von, tage), dateistrg::PlusTage(Bereich.bis, tage)};
        return Abgleich(z, b, {}, {}).Planen(vdir);
    };
    EXPECT_EQ(plan(0), std::vector<Aktion>{});
    EXPECT_EQ(plan(1), (std::vector<Aktion>{{Schritt::Nachsehen, "ohne.ics"}}));
    EXPECT_EQ(plan(17), (std::vector<Aktion>{{Schritt::Nachsehen, "ohne.ics"}}));
    for (int tage : {18, 19, 25})
        EXPECT_EQ(plan(tage),
                  (std::vector<Aktion>{{Schritt::Nachsehen, "ohne.ics"}, {Schritt::Nachsehen, "spaeter.ics"}}))
            << tage;
}

namespace {

// A state of nine single appointments, each in a file of its own, on three days of January
// 2027; the vdir as the last sync left it.
struct Neun {
    Zustand z;
    std::set<Schluessel> alles;
    std::map<std::string, std::optional<std::string>> vdir;
    Neun() {
        z.zeitraum = Bereich;
        const char* texte[] = {"Zahnarzt", "Sport", "Kino"};
        for (int tag = 5; tag <= 7; ++tag)
            for (int k = 0; k < 3; ++k) {
                const Schluessel s = S(tag, 9 + 3 * k, texte[k]);
                const std::string name = std::string(texte[k]) + "-" + std::to_string(tag) + ".ics";
                z.dateien[name] = {std::to_string(tag * 10 + k), {s}, true, false};
                vdir[name] = std::to_string(tag * 10 + k);
                alles.insert(s);
            }
    }
    std::set<Schluessel> Ohne(std::initializer_list<Schluessel> weg, std::initializer_list<Schluessel> dazu = {}) const {
        auto h = alles;
        for (const auto& w : weg)
            h.erase(w);
        h.insert(dazu.begin(), dazu.end());
        return h;
    }
};

Schluessel Z(int tag, int anfang, int ende, const char* text) {
    return {MachDatum(2027, 1, tag), static_cast<std::uint8_t>(anfang), 0, static_cast<std::uint8_t>(ende), 0, text};
}

} // namespace

TEST(Abgleich, SchutzVorMassenloeschung) {
    const Neun n;
    struct Fall {
        const char* was;
        std::set<Schluessel> hier;
        std::map<std::string, std::optional<std::string>> vdir;
        bool bedenklich;
        std::size_t fort, hierFort, dortFort;
        bool hierLeer, dortLeer;
    };
    auto vdirOhne = [&](int wieviele) {
        auto v = n.vdir;
        for (int i = 0; i < wieviele; ++i)
            v.erase(v.begin());
        return v;
    };
    const std::set<Schluessel> nurAlteTage = {S(1, 9, "Alt", 1, 2026)}; // outside the range
    const std::vector<Fall> faelle = {
        {"nichts geändert", n.alles, n.vdir, false, 0, 0, 0, false, false},
        {"Arbeitsordner leer (nicht eingebunden)", {}, n.vdir, true, 9, 9, 0, true, false},
        {"Arbeitsordner ohne Termin im Zeitraum", nurAlteTage, n.vdir, true, 9, 9, 0, true, false},
        {"die meisten hier verschwunden",
         n.Ohne({S(5, 9, "Zahnarzt"), S(5, 12, "Sport"), S(5, 15, "Kino"), S(6, 9, "Zahnarzt"), S(6, 12, "Sport")}),
         n.vdir, true, 5, 5, 0, false, false},
        {"ein paar gelöscht", n.Ohne({S(5, 9, "Zahnarzt"), S(6, 12, "Sport")}), n.vdir, false, 2, 2, 0, false, false},
        {"vier von neun: mehr als ein Drittel, aber weniger als fünf",
         n.Ohne({S(5, 9, "Zahnarzt"), S(5, 12, "Sport"), S(5, 15, "Kino"), S(6, 9, "Zahnarzt")}), n.vdir, false, 4, 4,
         0, false, false},
        {"Kalenderordner leer", n.alles, {}, true, 9, 0, 9, false, true},
        {"Kalenderordner: nur noch Geburtstage", n.alles, {{"geburtstag-0101-1990-00@wochora.ics", "1"}}, true, 9, 0,
         9, false, true},
        {"die meisten im Kalenderordner verschwunden", n.alles, vdirOhne(6), true, 6, 0, 6, false, false},
        {"fünf geändert (Zeit verschoben) sind kein Schwund",
         n.Ohne({S(5, 9, "Zahnarzt"), S(5, 12, "Sport"), S(5, 15, "Kino"), S(6, 9, "Zahnarzt"), S(6, 12, "Sport")},
                {Z(5, 10, 11, "Zahnarzt"), Z(5, 13, 14, "Sport"), Z(5, 16, 17, "Kino"), Z(6, 10, 11, "Zahnarzt"),
                 Z(6, 13, 14, "Sport")}),
         n.vdir, false, 0, 0, 0, false, false},
    };
    for (const Fall& f : faelle) {
        const Abgleich a(n.z, Bereich, f.hier, {});
        const Schwund w = a.Schwund_Messen(a.Planen(f.vdir), f.vdir);
        EXPECT_EQ(w.Bedenklich(), f.bedenklich) << f.was;
        EXPECT_EQ(w.bekannt, 9u) << f.was;
        EXPECT_EQ(w.fort, f.fort) << f.was;
        EXPECT_EQ(w.hier, f.hierFort) << f.was;
        EXPECT_EQ(w.dort, f.dortFort) << f.was;
        EXPECT_EQ(w.hierLeer, f.hierLeer) << f.was;
        EXPECT_EQ(w.dortLeer, f.dortLeer) << f.was;
    }

    // One appointment known, and the folder empty: stopped too; a day that cannot be read is
    // no empty folder; a first sync (no state) knows nothing and stops nothing.
    Zustand eins;
    eins.zeitraum = Bereich;
    eins.dateien["a.ics"] = {"1", {S(5, 9, "Zahnarzt")}, true, false};
    const std::map<std::string, std::optional<std::string>> nurA = {{"a.ics", "1"}};
    const Abgleich leer(eins, Bereich, {}, {});
    EXPECT_TRUE(leer.Schwund_Messen(leer.Planen(nurA), nurA).Bedenklich());
    const Abgleich unlesbar(eins, Bereich, {}, {MachDatum(2027, 1, 5)});
    EXPECT_FALSE(unlesbar.Schwund_Messen(unlesbar.Planen(nurA), nurA).Bedenklich());
    const Zustand keiner;
    const Abgleich erster(keiner, Bereich, {}, {});
    EXPECT_FALSE(erster.Schwund_Messen(erster.Planen(nurA), nurA).Bedenklich());
}

TEST(Abgleich, BearbeitungenHier) {
    const Neun n;
    struct Fall {
        const char* was;
        std::set<Schluessel> hier;
        std::map<std::string, std::optional<std::string>> vdir;
        std::vector<Aktion> plan;
    };
    auto vdirMit = [&](const char* name, const char* summe) {
        auto v = n.vdir;
        v[name] = summe;
        return v;
    };
    const std::vector<Fall> faelle = {
        {"Text geändert", n.Ohne({S(5, 9, "Zahnarzt")}, {Z(5, 9, 10, "Zahnarzt Dr. Weh")}), n.vdir,
         {{Schritt::Aendern, "Zahnarzt-5.ics", Z(5, 9, 10, "Zahnarzt Dr. Weh")}}},
        {"Zeit geändert", n.Ohne({S(6, 12, "Sport")}, {Z(6, 17, 19, "Sport")}), n.vdir,
         {{Schritt::Aendern, "Sport-6.ics", Z(6, 17, 19, "Sport")}}},
        {"Text und Ende geändert, derselbe Anfang", n.Ohne({S(7, 15, "Kino")}, {Z(7, 15, 18, "Kino mit Oma")}), n.vdir,
         {{Schritt::Aendern, "Kino-7.ics", Z(7, 15, 18, "Kino mit Oma")}}},
        {"zwei Änderungen an einem Tag",
         n.Ohne({S(5, 9, "Zahnarzt"), S(5, 12, "Sport")}, {Z(5, 10, 11, "Zahnarzt"), Z(5, 12, 13, "Yoga")}), n.vdir,
         {{Schritt::Aendern, "Sport-5.ics", Z(5, 12, 13, "Yoga")},
          {Schritt::Aendern, "Zahnarzt-5.ics", Z(5, 10, 11, "Zahnarzt")}}},
        {"geändert und auf dem Server auch: Konflikt, beide Fassungen bleiben",
         n.Ohne({S(5, 9, "Zahnarzt")}, {Z(5, 10, 11, "Zahnarzt")}), vdirMit("Zahnarzt-5.ics", "99"),
         {{Schritt::Konflikt, "Zahnarzt-5.ics"}}},
        {"gelöscht und ein ganz anderer neu: kein Paar",
         n.Ohne({S(5, 9, "Zahnarzt")}, {Z(5, 20, 21, "Friseur")}), n.vdir, {{Schritt::Loeschen, "Zahnarzt-5.ics"}}},
        {"an einem anderen Tag neu: kein Paar", n.Ohne({S(5, 9, "Zahnarzt")}, {Z(8, 9, 10, "Zahnarzt")}), n.vdir,
         {{Schritt::Loeschen, "Zahnarzt-5.ics"}}},
    };
    for (const Fall& f : faelle) {
        const Abgleich a(n.z, Bereich, f.hier, {});
        EXPECT_EQ(a.Planen(f.vdir), f.plan) << f.was;
    }

    // Two of the same text moved on one day: no telling which is which, so both stay a
    // deletion and a new appointment; a third, clear one is paired all the same.
    const std::vector<Schluessel> alte = {Z(5, 9, 10, "Sport"), Z(5, 18, 19, "Sport"), Z(5, 12, 13, "Kino")};
    const std::vector<Schluessel> neue = {Z(5, 10, 11, "Sport"), Z(5, 19, 20, "Sport"), Z(5, 12, 13, "Theater")};
    EXPECT_EQ(Bearbeitungen_Zuordnen(alte, neue), (std::vector<std::pair<std::size_t, std::size_t>>{{2, 2}}));
    // A pair made leaves the next one alone: the text pair first, then the one left.
    EXPECT_EQ(Bearbeitungen_Zuordnen({Z(5, 9, 10, "A"), Z(5, 11, 12, "B")}, {Z(5, 11, 12, "A"), Z(5, 14, 15, "C")}),
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}}));
}

TEST(Abgleich, TermindateienWieEinzelnGeschrieben) {
    testhilfe::Zeitzone("Europe/Berlin");
    std::vector<TerminEintrag> termine;
    for (int k = 0; k < 6; ++k) {
        dateistrg::TTermin t;
        dateistrg::TerminSlot_Leeren(t);
        t.Beschreibung.Setzen(k == 3 ? std::string(200, 'x') + " lang genug zum Falten \xe4" : "Termin " + std::to_string(k));
        t.Anfang_Stunde = static_cast<std::uint8_t>(8 + k);
        t.Ende_Stunde = static_cast<std::uint8_t>(9 + k);
        t.Anfang_Minute = t.Ende_Minute = 0;
        termine.push_back({MachDatum(2027, 1 + k, 5), t});
    }
    termine.push_back(termine.front()); // the same twice: each alone as well
    const auto jetzt = plattform::lokal(2026, 12, 15, 12, 0);
    for (const std::string& zone : {std::string("Europe/Berlin"), std::string()}) {
        const auto dateien = Termindateien(termine, zone, jetzt);
        ASSERT_EQ(dateien.size(), termine.size());
        for (std::size_t i = 0; i < termine.size(); ++i)
            EXPECT_EQ(dateien[i], Kalender_Schreiben({termine[i]}, {}, zone, jetzt)) << i << " " << zone;
    }
}

TEST(Abgleich, AbgelehnteWerdenWiederVersucht) {
    Zustand z;
    z.zeitraum = Bereich;
    // Refused at the last sync (an overlap): asked again while the file is unchanged; not
    // outside the range, not on a day that cannot be read.
    z.dateien["voll.ics"] = {"1", {}, true, true, {S(5, 9, "Elternabend")}};
    z.dateien["alt.ics"] = {"2", {}, true, true, {S(5, 9, "Alt", 1, 2026)}};
    const std::map<std::string, std::optional<std::string>> vdir = {{"voll.ics", "1"}, {"alt.ics", "2"}};
    EXPECT_EQ(Abgleich(z, Bereich, {}, {}).Planen(vdir), (std::vector<Aktion>{{Schritt::Wiederholen, "voll.ics"}}));
    EXPECT_EQ(Abgleich(z, Bereich, {}, {MachDatum(2027, 1, 5)}).Planen(vdir), std::vector<Aktion>{});
    // Changed there: entered anew, as any change.
    EXPECT_EQ(Abgleich(z, Bereich, {}, {}).Planen({{"voll.ics", "3"}, {"alt.ics", "2"}}),
              (std::vector<Aktion>{{Schritt::Eintragen, "voll.ics"}}));
}

// ---------------------------------------------------------------------------------------
// The command, on folders of the test's own

namespace {

class Abgleichordner : public ::testing::Test {
protected:
    void SetUp() override {
        testhilfe::Zeitzone("Europe/Berlin");
        fs::create_directories(ordner);
        fs::create_directories(vdir);
        setenv("XDG_STATE_HOME", (fs::path(temp.pfad()) / "state").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    struct Ergebnis {
        int code;
        std::string aus, fehler;
    };
    Ergebnis Sync(std::vector<std::string> mehr = {}) {
        std::istringstream ein;
        std::ostringstream aus, fehler;
        Konsole k{ein, aus, fehler};
        std::vector<std::string> argumente = {"sync", "--ordner", ordner};
        argumente.insert(argumente.end(), mehr.begin(), mehr.end());
        argumente.push_back(vdir);
        const int code = Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), uhr);
        return {code, aus.str(), fehler.str()};
    }
    // Every file of the vdir with its content.
    std::map<std::string, std::string> Vdir_Inhalt() {
        std::map<std::string, std::string> inhalt;
        for (const auto& n : Vdir())
            inhalt[n] = Lesen(vdir + "/" + n);
        return inhalt;
    }
    // One day's appointments as the store reads them: (start hour, end hour, text).
    void Tag(dateistrg::Datum tag, std::vector<std::tuple<int, int, std::string>> termine) {
        dateistrg::TTerminTag t;
        dateistrg::TerminTag_Leeren(t);
        for (std::size_t k = 0; k < termine.size(); ++k) {
            auto& slot = t.Termine[k];
            slot.Beschreibung.Setzen(std::get<2>(termine[k]));
            slot.Anfang_Stunde = static_cast<std::uint8_t>(std::get<0>(termine[k]));
            slot.Ende_Stunde = static_cast<std::uint8_t>(std::get<1>(termine[k]));
            slot.Anfang_Minute = slot.Ende_Minute = 0;
        }
        testhilfe::Ablegen(speicher, t, ordner + "/" + dateistrg::TerminDateiName(tag));
    }
    std::vector<std::string> Tag_Lesen(dateistrg::Datum tag) {
        std::vector<std::string> zeilen;
        const std::string name = ordner + "/" + dateistrg::TerminDateiName(tag);
        if (!fs::exists(name)) return zeilen;
        dateistrg::TTerminTag t;
        speicher.TerminTag_Lesen(t, name);
        for (const auto& z : dateistrg::TerminZeilen(t))
            zeilen.push_back(z.Anfang.substr(0, 5) + "-" + z.Ende.substr(0, 5) + " " + z.Termin);
        return zeilen;
    }
    std::string Zustand_Inhalt() {
        std::string alles;
        for (const auto& e : fs::directory_iterator(fs::path(temp.pfad()) / "state" / "wochora"))
            if (!e.path().string().ends_with(".sperre")) alles += Lesen(e.path().string());
        return alles;
    }
    std::set<std::string> Vdir() {
        std::set<std::string> namen;
        for (const auto& e : fs::directory_iterator(vdir))
            namen.insert(e.path().filename().string());
        return namen;
    }
    std::string Lesen(const std::string& pfad) {
        std::ifstream f(pfad);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void Termin(dateistrg::Datum tag, int stunde, const char* text) {
        dateistrg::TTerminTag t;
        dateistrg::TerminTag_Leeren(t);
        t.Termine[0].Beschreibung.Setzen(text);
        t.Termine[0].Anfang_Stunde = static_cast<std::uint8_t>(stunde);
        t.Termine[0].Ende_Stunde = static_cast<std::uint8_t>(stunde + 1);
        t.Termine[0].Anfang_Minute = t.Termine[0].Ende_Minute = 0;
        testhilfe::Ablegen(speicher, t, ordner + "/" + dateistrg::TerminDateiName(tag));
    }

    testhilfe::TempOrdner temp;
    std::string ordner = temp.pfad() + "/Wochora", vdir = temp.pfad() + "/kalender";
    plattform::TestUhr uhr{plattform::lokal(2026, 12, 15, 12, 0)};
    testhilfe::AufzeichnenderMelder melder;
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher speicher{umgebung};
    dateistrg::GeburtstagSpeicher geburtstage{umgebung};
};

} // namespace

TEST_F(Abgleichordner, GeburtstageGehenNurInDenKalenderordner) {
    auto tag = testhilfe::GeburtstagTag_Mit({{"Oma", 1940}});
    testhilfe::Ablegen(geburtstage, ordner + "/" + dateistrg::GeburtstagDateiName(3, 4), tag);
    auto r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    const auto namen = Vdir();
    ASSERT_EQ(namen.size(), 1u);
    const std::string name = *namen.begin();
    EXPECT_TRUE(Ist_Geburtstagsdatei(name)) << name;
    const std::string ics = Lesen(vdir + "/" + name);
    EXPECT_NE(ics.find("RRULE:FREQ=YEARLY"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:19400403"), std::string::npos) << ics;

    // Never back into the day files as an all-day event, and written once.
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus;
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben, 0 "
                         "dort geändert, 0 dort gelöscht; 0 Geburtstage"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Lesen(vdir + "/" + name), ics);

    // Deleted in Festora: gone from the vdir. (It was the folder's last day file, so the
    // guard against an emptied folder asks for the confirmation first.)
    testhilfe::Tag_Loeschen(geburtstage, ordner + "/" + dateistrg::GeburtstagDateiName(3, 4));
    r = Sync();
    EXPECT_EQ(r.code, 2) << r.aus;
    EXPECT_EQ(Vdir().size(), 1u);
    r = Sync({"--loeschen-erlauben"});
    EXPECT_EQ(r.code, 0) << r.aus;
    EXPECT_TRUE(Vdir().empty());
}

TEST_F(Abgleichordner, UnlesbarerTagGiltNichtAlsGeloescht) {
    const auto tag = MachDatum(2027, 1, 5);
    Termin(tag, 9, "Zahnarzt");
    ASSERT_EQ(Sync().code, 0);
    ASSERT_EQ(Vdir().size(), 1u);
    // Changed behind the store's back: the day is refused, not taken for empty.
    testhilfe::DateizeitVerschieben(ordner + "/" + dateistrg::TerminDateiName(tag), 100);
    const auto r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.fehler.find("Der Tag 05.01.2027 ist nicht lesbar"), std::string::npos) << r.fehler;
    EXPECT_EQ(Vdir().size(), 1u);
}

TEST_F(Abgleichordner, OrdnerFehltOderZustandKaputt) {
    Termin(MachDatum(2027, 1, 5), 9, "Zahnarzt");
    ASSERT_EQ(Sync().code, 0);
    const auto vorher = Vdir();
    ASSERT_EQ(vorher.size(), 1u);

    // A working folder that is not there (a drive not mounted) syncs nothing.
    fs::rename(ordner, ordner + ".weg");
    auto r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("nichts abgeglichen"), std::string::npos) << r.fehler;
    EXPECT_EQ(Vdir(), vorher);
    fs::rename(ordner + ".weg", ordner);

    // A broken state is said, and the sync merges without doubling.
    const fs::path zustaende = fs::path(temp.pfad()) / "state" / "wochora";
    for (const auto& e : fs::directory_iterator(zustaende))
        if (!e.path().string().ends_with(".sperre")) std::ofstream(e.path()) << "wochora-abgleich 1\ndatei";
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.fehler.find("nicht lesbar; dieser Abgleich führt beide Seiten zusammen"), std::string::npos);
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Vdir(), vorher);

    // A second sync of the same pair at the same time waits for the first, then runs.
    std::string fehler;
    {
        auto erste = std::make_unique<Zustandsablage>(plattform::systemDateisystem(), Zustandsdatei(ordner, vdir, fehler));
        ASSERT_TRUE(erste->Nehmen(fehler)) << fehler;
        // One that gives up at its limit has done nothing.
        Zustandsablage ungeduldig(plattform::systemDateisystem(), Zustandsdatei(ordner, vdir, fehler));
        int gewartet = 0;
        EXPECT_FALSE(ungeduldig.Nehmen(fehler, std::chrono::milliseconds(30), [&] { ++gewartet; }));
        EXPECT_EQ(gewartet, 1);
        EXPECT_NE(fehler.find("Ein anderer Abgleich"), std::string::npos) << fehler;
        auto zweite = std::async(std::launch::async, [&] { return Sync(); });
        // The second one says that it waits before the first one lets go.
        EXPECT_EQ(zweite.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        erste.reset();
        r = zweite.get();
    }
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.fehler.find("läuft gerade; dieser wartet, bis er fertig ist"), std::string::npos) << r.fehler;
}

TEST_F(Abgleichordner, SerieMitUnlesbaremTagWirdNichtDoppelt) {
    // A weekly series from the server; one of its days holds a day file that was changed
    // behind the store's back.
    std::ofstream(vdir + "/serie.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//DE\r\nBEGIN:VEVENT\r\n"
                                          "UID:serie@anderer\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "DTSTART;TZID=Europe/Berlin:20270104T180000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20270104T190000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
                                          "SUMMARY:Chor\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const auto gestoert = MachDatum(2027, 1, 11);
    Termin(gestoert, 9, "Zahnarzt");
    testhilfe::DateizeitVerschieben(ordner + "/" + dateistrg::TerminDateiName(gestoert), 100);
    auto r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("2 in die Tagesdateien übernommen"), std::string::npos) << r.aus;
    // The two that came in are the series' own, never written back as new.
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));

    // The day readable again (here: gone): the third one comes, and still nothing is doubled.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(gestoert));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("1 in die Tagesdateien übernommen"), std::string::npos) << r.aus;
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));
    r = Sync();
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben"),
              std::string::npos)
        << r.aus;

    // One of them deleted here: the series stays there, and that is said once.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(MachDatum(2027, 1, 18)));
    r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("„Chor“ am 18.01.2027 um 18:00 Uhr: hier gelöscht, gehört aber zu einer Serie"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Vdir(), (std::set<std::string>{"serie.ics"}));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus;
}

// An event that another client made, with all that a phone gives it, edited here: its file is
// changed in place, and keeps its name, UID and everything but the times and the text.
TEST_F(Abgleichordner, BearbeitungAendertDieDateiAnIhremOrt) {
    const auto tag = MachDatum(2027, 1, 5);
    const std::string fremd =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//DE\r\nBEGIN:VEVENT\r\nUID:elternabend-42@telefon\r\n"
        "DTSTAMP:20261201T080000Z\r\nDTSTART:20270105T170000Z\r\nDTEND:20270105T183000Z\r\nSEQUENCE:3\r\n"
        "SUMMARY:Elternabend\r\nDESCRIPTION:Klasse 3b\\, bitte Kuchen mitbringen\r\nLOCATION:Aula\r\n"
        "CATEGORIES:Schule\r\nATTENDEE;CN=Anna:mailto:anna@example.org\r\nORGANIZER:mailto:ich@example.org\r\n"
        "X-TELEFON-FARBE:gruen\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Erinnerung\r\n"
        "TRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::ofstream(vdir + "/elternabend.ics") << fremd;
    auto r = Sync();
    ASSERT_EQ(r.code, 0) << r.aus << r.fehler;
    ASSERT_EQ(Tag_Lesen(tag), (std::vector<std::string>{"18:00-19:30 Elternabend"}));

    // Moved in the planner by an hour.
    Tag(tag, {{19, 20, "Elternabend"}});
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("0 in den Kalenderordner geschrieben, 1 dort geändert, 0 dort gelöscht"), std::string::npos)
        << r.aus;
    ASSERT_EQ(Vdir(), (std::set<std::string>{"elternabend.ics"}));
    std::string ics = Lesen(vdir + "/elternabend.ics");
    for (const char* bleibt :
         {"UID:elternabend-42@telefon", "SUMMARY:Elternabend\r\n", "DESCRIPTION:Klasse 3b\\, bitte Kuchen mitbringen",
          "LOCATION:Aula", "CATEGORIES:Schule", "ATTENDEE;CN=Anna:mailto:anna@example.org",
          "ORGANIZER:mailto:ich@example.org", "X-TELEFON-FARBE:gruen", "BEGIN:VALARM", "TRIGGER:-PT30M",
          "DTSTART;TZID=Europe/Berlin:20270105T190000", "DTEND;TZID=Europe/Berlin:20270105T200000", "SEQUENCE:4",
          "LAST-MODIFIED:20261215T110000Z", "DTSTAMP:20261215T110000Z", "BEGIN:VTIMEZONE", "TZID:Europe/Berlin"})
        EXPECT_NE(ics.find(bleibt), std::string::npos) << bleibt << "\n" << ics;
    EXPECT_EQ(ics.find("20270105T170000Z"), std::string::npos) << ics;
    EXPECT_EQ(ics.find("DTSTAMP:20261201T080000Z"), std::string::npos) << ics;

    // Nothing changed since: nothing happens.
    r = Sync();
    EXPECT_NE(r.aus.find("0 in den Kalenderordner geschrieben, 0 dort geändert, 0 dort gelöscht"), std::string::npos)
        << r.aus;
    EXPECT_EQ(Lesen(vdir + "/elternabend.ics"), ics);

    // Another text at the same time: only the text changes.
    Tag(tag, {{19, 20, "Elternabend (Turnhalle)"}});
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("1 dort geändert"), std::string::npos) << r.aus;
    ics = Lesen(vdir + "/elternabend.ics");
    for (const char* bleibt : {"UID:elternabend-42@telefon", "SUMMARY:Elternabend (Turnhalle)", "LOCATION:Aula",
                               "BEGIN:VALARM", "DTSTART;TZID=Europe/Berlin:20270105T190000", "SEQUENCE:5"})
        EXPECT_NE(ics.find(bleibt), std::string::npos) << bleibt << "\n" << ics;
    EXPECT_EQ(Vdir(), (std::set<std::string>{"elternabend.ics"}));

    // Deleted here, as ever: deleted there.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(tag));
    Tag(MachDatum(2027, 1, 6), {{9, 10, "Bleibt"}}); // so that the folder is not empty
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_EQ(Vdir().count("elternabend.ics"), 0u);
}

// The working folder emptied (a drive that is not mounted), or most appointments gone: nothing
// happens on either side until the user confirms it.
TEST_F(Abgleichordner, SchutzVorMassenloeschung) {
    for (int t = 4; t <= 11; ++t)
        Tag(MachDatum(2027, 1, t), {{9, 10, "Termin " + std::to_string(t)}});
    auto r = Sync();
    ASSERT_EQ(r.code, 0) << r.aus << r.fehler;
    const auto vorher = Vdir_Inhalt();
    ASSERT_EQ(vorher.size(), 8u);
    const std::string zustand = Zustand_Inhalt();

    // Empty, the same path: stopped, nothing changed anywhere.
    fs::rename(ordner, ordner + ".voll");
    fs::create_directories(ordner);
    r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("enthält im Zeitraum 15.11.2026 bis 15.12.2027 keinen Termin, der letzte Abgleich kannte "
                            "dort 8 Termine"),
              std::string::npos)
        << r.fehler;
    EXPECT_NE(r.fehler.find("nichts gelöscht und nichts geändert"), std::string::npos) << r.fehler;
    EXPECT_NE(r.fehler.find("wochora-kalender sync --loeschen-erlauben " + vdir), std::string::npos) << r.fehler;
    EXPECT_TRUE(Vdir_Inhalt() == vorher);
    EXPECT_EQ(Zustand_Inhalt(), zustand);
    EXPECT_TRUE(fs::is_empty(ordner));
    fs::remove(ordner);
    fs::rename(ordner + ".voll", ordner);

    // Five of eight gone: stopped as well.
    for (int t = 4; t <= 8; ++t)
        fs::remove(ordner + "/" + dateistrg::TerminDateiName(MachDatum(2027, 1, t)));
    r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("fehlen 5 von 8 Terminen im Zeitraum 15.11.2026 bis 15.12.2027 (5 in den Tagesdateien, 0 im "
                            "Kalenderordner)"),
              std::string::npos)
        << r.fehler;
    EXPECT_TRUE(Vdir_Inhalt() == vorher);

    // Confirmed: they go there too.
    r = Sync({"--loeschen-erlauben"});
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("5 dort gelöscht"), std::string::npos) << r.aus;
    EXPECT_EQ(Vdir().size(), 3u);

    // A single delete is no mass delete.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(MachDatum(2027, 1, 9)));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_EQ(Vdir().size(), 2u);

    // The calendar folder emptied: the day files keep what they have.
    for (int t = 4; t <= 7; ++t)
        Tag(MachDatum(2027, 1, t), {{9, 10, "Termin " + std::to_string(t)}});
    ASSERT_EQ(Sync().code, 0);
    for (const auto& n : Vdir())
        fs::remove(vdir + "/" + n);
    r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("Der Kalenderordner „" + vdir + "“ enthält keinen Termin mehr"), std::string::npos)
        << r.fehler;
    for (int t = 4; t <= 7; ++t)
        EXPECT_EQ(Tag_Lesen(MachDatum(2027, 1, t)).size(), 1u) << t;

    // The option belongs to sync alone.
    std::istringstream ein;
    std::ostringstream aus, fehler;
    Konsole k{ein, aus, fehler};
    EXPECT_EQ(Befehl_Ausfuehren({"export", "--loeschen-erlauben", "--ordner", ordner, "-"}, k,
                                plattform::systemDateisystem(), uhr),
              2);
}

// Birthdays alone, and the folder empty: they stay in the calendar folder too.
TEST_F(Abgleichordner, SchutzAuchFuerGeburtstage) {
    auto tag = testhilfe::GeburtstagTag_Mit({{"Oma", 1940}, {"Opa", 1938}});
    testhilfe::Ablegen(geburtstage, ordner + "/" + dateistrg::GeburtstagDateiName(3, 4), tag);
    ASSERT_EQ(Sync().code, 0);
    const auto vorher = Vdir_Inhalt();
    ASSERT_EQ(vorher.size(), 2u);
    fs::remove(ordner + "/" + dateistrg::GeburtstagDateiName(3, 4));
    const auto r = Sync();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.fehler.find("keinen Termin, der letzte Abgleich kannte dort 2 Termine"), std::string::npos) << r.fehler;
    EXPECT_TRUE(Vdir_Inhalt() == vorher);
    EXPECT_EQ(Sync({"--loeschen-erlauben"}).code, 0);
    EXPECT_TRUE(Vdir().empty());
}

// The default working folder, missing: never made by the sync.
TEST_F(Abgleichordner, ArbeitsordnerWirdNieAngelegt) {
    const fs::path daten = fs::path(temp.pfad()) / "daten";
    std::map<std::string, std::optional<std::string>> alt;
    for (const char* n : {"WOCHORA_ORDNER", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        if (const char* w = std::getenv(n)) alt[n] = w;
        else alt[n] = std::nullopt;
    unsetenv("WOCHORA_ORDNER");
    setenv("XDG_DATA_HOME", daten.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(temp.pfad()) / "einstellungen").c_str(), 1);
    std::istringstream ein;
    std::ostringstream aus, fehler;
    Konsole k{ein, aus, fehler};
    const int code = Befehl_Ausfuehren({"sync", vdir}, k, plattform::systemDateisystem(), uhr);
    for (const auto& [n, w] : alt)
        if (w) setenv(n.c_str(), w->c_str(), 1);
        else unsetenv(n.c_str());
    EXPECT_EQ(code, 2);
    EXPECT_NE(fehler.str().find("Den Arbeitsordner „" + (daten / "Wochora").string() + "“ gibt es nicht"),
              std::string::npos)
        << fehler.str();
    EXPECT_FALSE(fs::exists(daten));
}

// An event that its day refused is tried again at every sync, said once, and arrives once its
// slot is free.
TEST_F(Abgleichordner, AbgelehnterKommtWennPlatzIst) {
    const auto tag = MachDatum(2027, 1, 5);
    Tag(tag, {{9, 10, "Zahnarzt"}});
    Tag(MachDatum(2027, 1, 6), {{9, 10, "Kino"}});
    ASSERT_EQ(Sync().code, 0);
    std::ofstream(vdir + "/elternabend.ics")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//DE\r\nBEGIN:VEVENT\r\nUID:e@telefon\r\n"
           "DTSTAMP:20261201T080000Z\r\nDTSTART;TZID=Europe/Berlin:20270105T093000\r\n"
           "DTEND;TZID=Europe/Berlin:20270105T103000\r\nSUMMARY:Elternabend\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    auto r = Sync();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.aus.find("Übersprungen: „Elternabend“ am 05.01.2027 um 09:30 Uhr"), std::string::npos) << r.aus;
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_EQ(r.aus.find("Elternabend"), std::string::npos) << r.aus;
    EXPECT_EQ(Tag_Lesen(tag), (std::vector<std::string>{"09:00-10:00 Zahnarzt"}));

    // The slot freed here: it arrives with the next sync, and the deleted one goes there.
    fs::remove(ordner + "/" + dateistrg::TerminDateiName(tag));
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("1 in die Tagesdateien übernommen"), std::string::npos) << r.aus;
    EXPECT_EQ(Tag_Lesen(tag), (std::vector<std::string>{"09:30-10:30 Elternabend"}));
    EXPECT_EQ(Vdir().count("elternabend.ics"), 1u);
    r = Sync();
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben, 0 "
                         "dort geändert, 0 dort gelöscht"),
              std::string::npos)
        << r.aus;
}

// A sync killed in the middle of writing (kill -9, a power cut) leaves its temporary files in the
// vdir; the next sync removes those whose process is gone, and nothing else.
TEST_F(Abgleichordner, ResteEinesAbgebrochenenAbgleichsGehen) {
    auto& ds = plattform::systemDateisystem();
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        dateistrg::Ablage ablage(ds, dateistrg::Ablage::Rechte::Privat);
        ablage.Vormerken(vdir + "/halb@wochora.ics", "BEGIN:VCALENDAR\r\n");
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto reste = Vdir();
    ASSERT_EQ(reste.size(), 1u);
    const std::string rest = *reste.begin();
    ASSERT_TRUE(rest.starts_with(".halb@wochora.ics") && rest.ends_with(".tmp")) << rest;

    // Another sync's file still being written (its process lives), and a hidden file of the
    // user's own, stay.
    const std::string laufend = fs::path(dateistrg::TempName(vdir + "/neu@wochora.ics", ds.rechnerName(),
                                                             static_cast<std::uint64_t>(::getppid()), "abc"))
                                    .filename()
                                    .string();
    std::ofstream(vdir + "/" + laufend) << "x";
    std::ofstream(vdir + "/.notiz.tmp") << "x";
    Termin(MachDatum(2027, 1, 5), 9, "Zahnarzt");
    const auto r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    const auto danach = Vdir();
    EXPECT_FALSE(danach.count(rest));
    EXPECT_TRUE(danach.count(laufend));
    EXPECT_TRUE(danach.count(".notiz.tmp"));
    // The new event in place, and no temporary file of this sync left.
    EXPECT_EQ(danach.size(), 3u) << ::testing::PrintToString(danach);
}

// A vdir file is read again only when it no longer looks as the state saw it; a change that
// keeps its size and its modification time is seen all the same (its change time moved), and
// a file changed just now is not trusted to look different after its next change.
TEST_F(Abgleichordner, DateiWirdNurGelesenWennSieAndersAussieht) {
    const auto tag = MachDatum(2027, 1, 5);
    const std::string datei = vdir + "/zahnarzt.ics";
    auto ereignis = [](const char* beginn) {
        return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//DE\r\nBEGIN:VEVENT\r\nUID:z@t\r\n"
                           "DTSTAMP:20261201T080000Z\r\nDTSTART;TZID=Europe/Berlin:20270105T") +
               beginn +
               "\r\nDTEND;TZID=Europe/Berlin:20270105T110000\r\nSUMMARY:Zahnarzt\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    std::ofstream(datei, std::ios::binary) << ereignis("090000");
    ASSERT_EQ(Sync().code, 0);
    // Written a moment ago: not yet remembered by its looks.
    EXPECT_EQ(Zustand_Inhalt().find(" k="), std::string::npos) << Zustand_Inhalt();
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    auto r = Sync();
    ASSERT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_NE(Zustand_Inhalt().find(" k="), std::string::npos) << Zustand_Inhalt();
    r = Sync();
    EXPECT_NE(r.aus.find("0 in die Tagesdateien übernommen, 0 dort entfernt; 0 in den Kalenderordner geschrieben"),
              std::string::npos)
        << r.aus;

    // Another start, the same length, the old modification time.
    struct stat vorher {};
    ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);
    {
        std::fstream f(datei, std::ios::in | std::ios::out | std::ios::binary);
        f << ereignis("100000");
    }
    const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, datei.c_str(), zeiten, 0), 0);
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_EQ(Tag_Lesen(tag), (std::vector<std::string>{"10:00-11:00 Zahnarzt"}));
}

// A birthday that another calendar put on the server is said once, and enters no day file.
TEST_F(Abgleichordner, GeburtstagVomServerWirdEinmalGemeldet) {
    Termin(MachDatum(2027, 1, 5), 9, "Zahnarzt");
    std::ofstream(vdir + "/tante.ics") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//DE\r\nBEGIN:VEVENT\r\n"
                                          "UID:tante@anderer\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "DTSTART;VALUE=DATE:19600704\r\nRRULE:FREQ=YEARLY\r\n"
                                          "CATEGORIES:Geburtstag\r\nSUMMARY:Tante Erna\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    auto r = Sync();
    EXPECT_EQ(r.code, 1) << r.aus << r.fehler;
    EXPECT_NE(r.aus.find("„tante.ics“ im Kalenderordner ist ein Geburtstag am 04.07.; Geburtstage gehen nur von "
                         "Festora zum Server"),
              std::string::npos)
        << r.aus;
    EXPECT_EQ(Tag_Lesen(MachDatum(2027, 7, 4)), std::vector<std::string>{});
    r = Sync();
    EXPECT_EQ(r.code, 0) << r.aus << r.fehler;
    EXPECT_EQ(r.aus.find("Geburtstag am"), std::string::npos) << r.aus;
}
