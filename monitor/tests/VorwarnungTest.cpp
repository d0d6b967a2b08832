// The warning before each appointment, with a clock that runs, jumps and goes back, and day
// "files" that change between two looks.

#include "Vorwarnung.h"
#include "TestPlattform.h"

#include <gtest/gtest.h>

#include <map>

using namespace dateistrg;
using namespace lunox;
using plattform::lokal;
using namespace std::chrono;

namespace {

class Vorwarnen : public ::testing::Test {
protected:
    // Appointments of a date as its file holds them now (texts in Windows-1252).
    void Termin(Datum d, int h, int m, int eh, int em, const std::string& text) {
        TTerminTag& tag = Tag(d);
        for (auto& t : tag.Termine) {
            if (!t.Beschreibung.Leer()) continue;
            t.Beschreibung.Setzen(text);
            t.Anfang_Stunde = static_cast<std::uint8_t>(h);
            t.Anfang_Minute = static_cast<std::uint8_t>(m);
            t.Ende_Stunde = static_cast<std::uint8_t>(eh);
            t.Ende_Minute = static_cast<std::uint8_t>(em);
            return;
        }
    }
    void Loeschen(Datum d) { TerminTag_Leeren(Tag(d)); }
    TTerminTag& Tag(Datum d) {
        auto [it, neu] = tage.try_emplace(d);
        if (neu) TerminTag_Leeren(it->second);
        return it->second;
    }
    // The title and the text of what a look at the clock at t gives; "" for nothing.
    std::string Um(plattform::Zeitpunkt t) {
        const auto n = warnung.Pruefen(t);
        return n ? n->titel + "\n" + n->text : "";
    }

    const Datum heute = MachDatum(2003, 7, 1);
    std::map<Datum, TTerminTag> tage;
    plattform::Vorwarnzeit vorlauf = 15;
    int gelesen = 0;
    TVorwarnung warnung{[this](Datum d) {
                            ++gelesen;
                            auto it = tage.find(d);
                            if (it != tage.end()) return it->second;
                            TTerminTag leer;
                            TerminTag_Leeren(leer);
                            return leer;
                        },
                        [this] { return vorlauf; }};
};

// Fifteen minutes before, once, whatever the clock does meanwhile: ticks within the minute,
// the next minutes, a clock put back and forward again.
TEST_F(Vorwarnen, EinmalFuenfzehnMinutenVorher) {
    Termin(heute, 11, 0, 11, 30, "Besprechung \x84Nord\x93");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 44, 59)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 45, 0)), "Termin in 15 Minuten\n11:00–11:30 Uhr Besprechung „Nord“");
    const int nachDerWarnung = gelesen;
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 45, 0, 100)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 45, 59)), "");
    EXPECT_EQ(gelesen, nachDerWarnung) << "within one minute the files are read once";
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 46)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 40)), ""); // put back
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 45)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 59)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 11, 0)), "");
}

// The files as they are at the moment: a deleted appointment is not announced, one added after
// its warning time is announced at once (not as late), a moved one anew at its new time.
TEST_F(Vorwarnen, TagDateienWieSieGeradeSind) {
    Termin(heute, 11, 0, 11, 30, "Weg");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 30)), "");
    Loeschen(heute);
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 45)), "");

    Termin(heute, 10, 50, 11, 0, "Sp\xE4t eingetragen");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 46)), "Termin in 4 Minuten\n10:50–11:00 Uhr Spät eingetragen");
    // Moved to later: another appointment, warned of at its own time.
    Loeschen(heute);
    Termin(heute, 12, 0, 12, 30, "Sp\xE4t eingetragen");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 11, 44)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 11, 45)), "Termin in 15 Minuten\n12:00–12:30 Uhr Spät eingetragen");
}

// Two at once, one notification; a lead time across midnight reads tomorrow's file; a lead
// time switched off warns of nothing, and one changed counts from then on.
TEST_F(Vorwarnen, MehrereMitternachtUndEinstellung) {
    Termin(heute, 9, 0, 9, 30, "A");
    Termin(heute, 9, 10, 9, 30, "B");
    Termin(PlusTage(heute, 1), 0, 5, 0, 30, "Nachtzug");
    Termin(heute, 20, 0, 21, 0, "Kino");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 8, 55)), "2 Termine, der erste in 5 Minuten\n09:00–09:30 Uhr A\n09:10–09:30 Uhr B");
    vorlauf = std::nullopt;
    EXPECT_EQ(Um(lokal(2003, 7, 1, 19, 45)), "");
    vorlauf = 60;
    EXPECT_EQ(Um(lokal(2003, 7, 1, 19, 46)), "Termin in 14 Minuten\n20:00–21:00 Uhr Kino");
    vorlauf = 15;
    EXPECT_EQ(Um(lokal(2003, 7, 1, 23, 49)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 23, 50)), "Termin in 15 Minuten\n00:05–00:30 Uhr Nachtzug");
    EXPECT_EQ(Um(lokal(2003, 7, 2, 0, 0)), "");
}

// The computer slept from 9:00 to 10:52: what fell into that time comes once, in one
// notification marked as late, the appointment that has begun meanwhile too; one that is
// over is not worth it, one still ahead of its warning time comes at that time.
TEST_F(Vorwarnen, NachDemSchlafEinmalVerspaetet) {
    Termin(heute, 9, 30, 10, 0, "Vorbei");
    Termin(heute, 10, 50, 11, 30, "L\xE4uft");
    Termin(heute, 11, 0, 12, 0, "Gleich");
    Termin(heute, 12, 0, 13, 0, "Sp\xE4ter");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 9, 0)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 52)),
              "Verspätete Vorwarnungen\n10:50–11:30 Uhr Läuft (hat schon begonnen)\n11:00–12:00 Uhr Gleich");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 10, 53)), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 11, 45)), "Termin in 15 Minuten\n12:00–13:00 Uhr Später");

    // A look every minute is no gap, however long the day.
    Termin(heute, 14, 0, 15, 0, "P\xFCnktlich");
    for (auto t = lokal(2003, 7, 1, 11, 46); t < lokal(2003, 7, 1, 13, 45); t += minutes{1})
        EXPECT_EQ(Um(t), "");
    EXPECT_EQ(Um(lokal(2003, 7, 1, 13, 45)), "Termin in 15 Minuten\n14:00–15:00 Uhr Pünktlich");
}

// A warning leaves the desktop's list once the last of its appointments has ended, not
// before, and is taken back once.
TEST_F(Vorwarnen, VorbeiGehtDieWarnungAusDerListe) {
    Termin(heute, 14, 0, 15, 0, "Lang");
    Termin(heute, 14, 10, 14, 20, "Kurz");
    EXPECT_NE(Um(lokal(2003, 7, 1, 13, 45)), "");
    warnung.Gezeigt(7);
    EXPECT_NE(Um(lokal(2003, 7, 1, 13, 55)), ""); // "Kurz", in a warning of its own
    warnung.Gezeigt(8);
    EXPECT_TRUE(warnung.Abgelaufen(lokal(2003, 7, 1, 14, 19)).empty());
    EXPECT_EQ(warnung.Abgelaufen(lokal(2003, 7, 1, 14, 20)), std::vector<std::uint32_t>{8});
    EXPECT_TRUE(warnung.Abgelaufen(lokal(2003, 7, 1, 14, 59)).empty());
    EXPECT_EQ(warnung.Abgelaufen(lokal(2003, 7, 1, 15, 0)), std::vector<std::uint32_t>{7});
    EXPECT_TRUE(warnung.Abgelaufen(lokal(2003, 7, 1, 16, 0)).empty());
}

// The reminder's notification carries the window's rows as short lines; an empty reminder
// its message, of passing interest only.
TEST(ErinnerungAlsBenachrichtigung, ZeilenWieImFenster) {
    Erinnerung termine;
    termine.Titel = "Die Termine der nächsten 2 Stunden";
    termine.Zeilen = {{{"14:05 Uhr", "14:50 Uhr", "Zahnarzt & Co"}},
                      {{"15:00 Uhr", "16:00 Uhr",
                        "K\xFC"
                        "che"}}};
    auto n = Erinnerung_Als_Benachrichtigung(termine, Termine);
    EXPECT_EQ(n.titel, "Die Termine der nächsten 2 Stunden");
    EXPECT_EQ(n.text, "14:05–14:50 Uhr Zahnarzt & Co\n15:00–16:00 Uhr Küche");
    EXPECT_FALSE(n.nebensaechlich);

    Erinnerung geburtstage;
    geburtstage.Titel = "Die Geburtstage von heute";
    // A year of 0 is unknown; a year not yet reached, or this year's, gives no age.
    geburtstage.Zeilen = {{{"J\xF6rg", "1990", "13"}},
                          {{"Ida", "2002", "1"}},
                          {{"Ole", "0", "2003"}},
                          {{"Mia", "2003", "0"}},
                          {{"Tom", "2004", "-1"}}};
    n = Erinnerung_Als_Benachrichtigung(geburtstage, Geburtstage);
    EXPECT_EQ(n.text, "Jörg, 13 Jahre (geboren 1990)\nIda, 1 Jahr (geboren 2002)\nOle (Geburtsjahr unbekannt)\n"
                      "Mia (geboren 2003)\nTom (geboren 2004)");

    Erinnerung leer;
    leer.Titel = "Die Geburtstage von heute";
    leer.Meldung = "Heute sind keine Geburtstage!";
    n = Erinnerung_Als_Benachrichtigung(leer, Geburtstage);
    EXPECT_EQ(n.text, "Heute sind keine Geburtstage!");
    EXPECT_TRUE(n.nebensaechlich);
}

} // namespace

namespace {

// "lunox --vorwarnung": shows the setting, sets it, refuses what is none, and says a failed
// save; the program's other arguments are left to it.
TEST(VorwarnungAufruf, ZeigenSetzenAblehnen) {
    struct Fall {
        std::vector<std::string> args;
        std::optional<int> ende;
        std::string ausgabe, fehler;
        plattform::Vorwarnzeit gespeichert;
        bool speichern_scheitert = false;
    };
    const Fall faelle[] = {
        {{"--ordner", "x"}, std::nullopt, "", "", 15},
        {{"--vorwarnung"}, 0, "Die Vorwarnung kommt 15 Minuten vor jedem Termin.\n", "", 15},
        {{"--vorwarnung", "1"}, 0, "Die Vorwarnung kommt 1 Minute vor jedem Termin.\n", "", 1},
        {{"--vorwarnung", "AUS"}, 0, "Die Vorwarnung ist aus.\n", "", std::nullopt},
        {{"--vorwarnung", "0"}, 0, "Die Vorwarnung ist aus.\n", "", std::nullopt},
        {{"--vorwarnung", "1441"},
         2,
         "",
         "„1441“ ist keine Vorwarnzeit: erlaubt sind 1 bis 1440 Minuten, oder „aus“.\n",
         15},
        {{"--vorwarnung", "10 Minuten"},
         2,
         "",
         "„10 Minuten“ ist keine Vorwarnzeit: erlaubt sind 1 bis 1440 Minuten, oder „aus“.\n",
         15},
        {{"--vorwarnung", "30"}, 1, "", "Die Einstellung ließ sich nicht speichern.\n", 15, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.back());
        plattform::Vorwarnzeit einstellung = 15;
        std::string ausgabe, fehler;
        const auto ende = Vorwarnung_Aufruf(
            f.args, [&] { return einstellung; },
            [&](plattform::Vorwarnzeit v) -> std::string {
                if (f.speichern_scheitert) return "Die Einstellung ließ sich nicht speichern.";
                einstellung = v;
                return {};
            },
            ausgabe, fehler);
        EXPECT_EQ(ende, f.ende);
        EXPECT_EQ(ausgabe, f.ausgabe);
        EXPECT_EQ(fehler, f.fehler);
        EXPECT_EQ(einstellung, f.gespeichert);
    }
}

} // namespace
