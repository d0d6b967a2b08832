/*
 * Tests for the monitor model: cutting a day's appointments down to an hour window, the list
 * widths, the watch step that opens reminders, filling a reminder, and the session-end decision.
 * The WacheTest fixture joins a test clock, a failing-capable file system and a recording
 * messenger into one reader, and the model reads files and time only through that reader.
 * FormCreate records the starting time, and each later Wache_Schritt compares the clock against
 * it, so tests set the clock, call FormCreate, move the clock and then step.
 */
#include "MonitorModell.h"
#include "GeburtstagSpeicher.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

using namespace dateistrg;
using namespace lunox;
using namespace testhilfe;
using plattform::lokal;

namespace {

// Fills the day's slots in the given order after clearing it. Each description is "h:m" without
// zero padding (14:0), and each end is one minute after its start. Callers pass no more entries
// than the day has slots.
TTerminTag Tag(std::initializer_list<std::pair<int, int>> anfaenge) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    int k = 0;
    for (auto [h, m] : anfaenge) {
        auto& t = tag.Termine[k++];
        t.Beschreibung.Setzen(std::to_string(h) + ":" + std::to_string(m));
        t.Anfang_Stunde = static_cast<std::uint8_t>(h);
        t.Anfang_Minute = static_cast<std::uint8_t>(m);
        t.Ende_Stunde = static_cast<std::uint8_t>(h);
        t.Ende_Minute = static_cast<std::uint8_t>(m + 1);
    }
    return tag;
}

// Collects only the first TerminTag_Anzahl descriptions, so emptied slots after them never show
// up.
std::vector<std::string> Texte(const TTerminTag& tag) {
    std::vector<std::string> t;
    for (int k = 0; k < TerminTag_Anzahl(tag); ++k)
        t.push_back(tag.Termine[k].Beschreibung.Text());
    return t;
}

// The kept hours are the given hour and the two after it: at 14, 13:30 and 17:00 go, and 14:00 to
// 16:59 stay. The freed slots 3 to 19 are emptied, with start hour 99. Nothing wraps past
// midnight, so at 22 the 0:30 entry is dropped and at 23 only 23:5 is left.
TEST(TermineFiltern, StundenfensterOhneMitternacht) {
    TTerminTag t = Tag({{13, 30}, {14, 0}, {15, 45}, {16, 59}, {17, 0}});
    Termine_Filtern(t, 14);
    EXPECT_EQ(Texte(t), (std::vector<std::string>{"14:0", "15:45", "16:59"}));
    for (int k = 3; k < 20; ++k) {
        EXPECT_TRUE(t.Termine[k].Beschreibung.Leer());
        EXPECT_EQ(t.Termine[k].Anfang_Stunde, 99);
    }
    TTerminTag spaet = Tag({{0, 30}, {21, 0}, {22, 10}, {23, 5}});
    TTerminTag t22 = spaet, t23 = spaet;
    Termine_Filtern(t22, 22);
    Termine_Filtern(t23, 23);
    EXPECT_EQ(Texte(t22), (std::vector<std::string>{"22:10", "23:5"}));
    EXPECT_EQ(Texte(t23), (std::vector<std::string>{"23:5"}));
}

// The start hours cycle through 10, 11 and 12, all inside the window at 10, so the filter must
// leave all twenty slots untouched.
TEST(TermineFiltern, ZwanzigPassendeBleibenInIhrerReihenfolge) {
    TTerminTag t;
    for (int k = 0; k < 20; ++k) {
        t.Termine[k].Beschreibung.Setzen(std::to_string(k));
        t.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(10 + k % 3);
        t.Termine[k].Anfang_Minute = static_cast<std::uint8_t>(k);
    }
    const TTerminTag vorher = t;
    Termine_Filtern(t, 10);
    EXPECT_EQ(t, vorher);
    // Dropping every other one keeps the order of the rest.
    for (int k = 0; k < 20; k += 2)
        t.Termine[k].Anfang_Stunde = 5;
    // With the even slots moved to hour 5, the odd ones are shifted to the front in their old
    // order.
    Termine_Filtern(t, 10);
    EXPECT_EQ(Texte(t), (std::vector<std::string>{"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"}));
}

// With second argument 6 the narrower width already applies at four rows (3 rows give 157, 4 give
// 141); at 0 and 5 it first applies at five. Birthday lists are 10 wider in each case.
TEST(Breiten, VierUndFuenfZeilenSiebteListeFrueher) {
    EXPECT_EQ(Weite_Breite(Termine, 0, 4), 157);
    EXPECT_EQ(Weite_Breite(Termine, 5, 5), 141);
    EXPECT_EQ(Weite_Breite(Termine, 6, 3), 157);
    EXPECT_EQ(Weite_Breite(Termine, 6, 4), 141);
    EXPECT_EQ(Weite_Breite(Geburtstage, 0, 4), 167);
    EXPECT_EQ(Weite_Breite(Geburtstage, 0, 5), 151);
    EXPECT_EQ(Weite_Breite(Geburtstage, 6, 4), 151);
}

// The fields are declared before leser because its constructor takes them by name, and members are
// initialized in declaration order.
class WacheTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 1, 13, 50)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    MonitorLeser leser{{dateien, uhr, melder}};
    TMonitorModell modell{leser};
    std::vector<int> erinnerungen; // Erinnerung_Modus of each reminder shown

    // Records the mode each time the step opens a reminder.
    void Schritt() {
        modell.Wache_Schritt([this] { erinnerungen.push_back(modell.Erinnerung_Modus); });
    }
};

// The hour moves from 13 to 14 after FormCreate, giving one appointment reminder. A second step in
// the same hour opens nothing.
TEST_F(WacheTest, StundeGeaendertBevorVersteckt) {
    modell.FormCreate();
    uhr.stellen(lokal(2003, 7, 1, 14, 10));
    Schritt();
    EXPECT_EQ(erinnerungen, std::vector<int>{Termine});
    Schritt();
    EXPECT_EQ(erinnerungen.size(), 1u);
}

// The date change opens both reminders, appointments first. The birthday reminder's date is the
// new day even though each reminder moves the clock on by 30 s.
TEST_F(WacheTest, MitternachtErstTermineDannGeburtstage) {
    uhr.stellen(lokal(2003, 7, 1, 23, 59, 59));
    modell.FormCreate();
    Schritt();
    EXPECT_TRUE(erinnerungen.empty());
    uhr.vorstellen(std::chrono::seconds(1));
    std::vector<std::pair<int, std::string>> gesehen;
    modell.Wache_Schritt([&] {
        gesehen.push_back({modell.Erinnerung_Modus, Tag_Text(modell.Letztes_Datum)});
        uhr.vorstellen(std::chrono::seconds(30)); // the user reads a while
    });
    ASSERT_EQ(gesehen.size(), 2u);
    EXPECT_EQ(gesehen[0].first, Termine);
    EXPECT_EQ(gesehen[1], (std::pair<int, std::string>{Geburtstage, "Mittwoch, 2. Juli 2003"}));
}

// Moving the clock back from 15:10 to 14:50 is treated as a changed hour as well.
TEST_F(WacheTest, ZurueckgestellteUhrZaehltAlsAenderung) {
    uhr.stellen(lokal(2003, 7, 1, 15, 10));
    modell.FormCreate();
    uhr.stellen(lokal(2003, 7, 1, 14, 50));
    Schritt();
    EXPECT_EQ(erinnerungen, std::vector<int>{Termine});
}

// Steps called while a reminder is open return without opening anything, and the outer step still
// shows both reminders.
TEST_F(WacheTest, SchritteWaehrendEinerOffenenErinnerungStartenNichts) {
    modell.FormCreate();
    uhr.stellen(lokal(2003, 7, 2, 0, 5));
    int verschachtelt = 0;
    modell.Wache_Schritt([&] {
        for (int i = 0; i < 5; ++i)
            modell.Wache_Schritt([&] { ++verschachtelt; });
        erinnerungen.push_back(modell.Erinnerung_Modus);
    });
    EXPECT_EQ(verschachtelt, 0);
    EXPECT_EQ(erinnerungen, (std::vector<int>{Termine, Geburtstage}));
}

// Three of the five entries fall in 14:00 to 16:59, and three rows give the width 157 seen in the
// width test.
TEST_F(WacheTest, ErinnerungFiltertUndMeldetLeereTage) {
    uhr.stellen(lokal(2003, 7, 2, 14, 0));
    AufzeichnenderMelder stumm;
    Ablegen(TerminSpeicher({dateien, uhr, stumm}), Tag({{13, 30}, {14, 0}, {15, 45}, {16, 59}, {17, 0}}),
            "02. 07. 03.dat");
    modell.Erinnerung_Modus = Termine;
    auto e = modell.Erinnerung_Fuellen();
    EXPECT_EQ(e.Titel, "Die Termine der nächsten 2 Stunden");
    EXPECT_EQ(e.Tageszeile, "Mittwoch, 2. Juli 2003");
    ASSERT_EQ(e.Zeilen.size(), 3u);
    EXPECT_EQ(e.Zeilen[0].Spalte[0], "14:00 Uhr");
    EXPECT_EQ(e.Weite, 157);
    EXPECT_FALSE(e.Sofort_Schliessen);
    EXPECT_TRUE(melder.meldungen.empty());

    // At 20:00 no entry fits, so the reminder closes at once and the hint is sent.
    uhr.stellen(lokal(2003, 7, 2, 20, 0));
    e = modell.Erinnerung_Fuellen();
    EXPECT_TRUE(e.Sofort_Schliessen);
    EXPECT_TRUE(e.Zeilen.empty());
    EXPECT_EQ(melder.meldungen,
              (std::vector<Meldung>{{Meldung::Hinweis, "In den nächsten 2 Stunden haben Sie keine Termine!"}}));

    // A changed file: its error first, then the empty day's message.
    melder.meldungen.clear();
    // Shifting the file's time by 6 makes the reader report a changed file. The day then counts as
    // empty and gets the same hint after that error.
    DateizeitVerschieben("02. 07. 03.dat", 6);
    uhr.stellen(lokal(2003, 7, 2, 14, 0));
    e = modell.Erinnerung_Fuellen();
    EXPECT_EQ(melder.texte(), (std::vector<std::string>{"Die Termindatei wurde geändert!",
                                                        "In den nächsten 2 Stunden haben Sie keine Termine!"}));
    EXPECT_TRUE(e.Sofort_Schliessen);
}

// The third column is the age, 2003 minus 1990, which is 13.
TEST_F(WacheTest, GeburtstagsErinnerungMitAlter) {
    uhr.stellen(lokal(2003, 7, 2, 0, 0, 1));
    AufzeichnenderMelder stumm;
    TGeburtstagTag g;
    g.Geburtstage[0].Name.Setzen("Anna");
    g.Geburtstage[0].Jahr = 1990;
    Ablegen(GeburtstagSpeicher({dateien, uhr, stumm}), "02. 07.dat", g);
    modell.Erinnerung_Modus = Geburtstage;
    const auto e = modell.Erinnerung_Fuellen();
    EXPECT_EQ(e.Titel, "Die Geburtstage von heute");
    ASSERT_EQ(e.Zeilen.size(), 1u);
    EXPECT_EQ(e.Zeilen[0], (Zeile{{"Anna", "1990", "13"}}));
    EXPECT_EQ(e.Weite, 167);
    // There is no file for 3 July, so the reminder closes at once and the empty-day message is
    // sent.
    uhr.stellen(lokal(2003, 7, 3, 0, 0, 1));
    EXPECT_TRUE(modell.Erinnerung_Fuellen().Sofort_Schliessen);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Heute sind keine Geburtstage!"});
}

// Hidden it lets the session end unasked, and asks the session manager for nothing; shown
// it asks for leave to speak, then its question, and only "&Ja" lets it end.
TEST(Sitzungsende, FragtNurWennDieUebersichtGezeigtIst) {
    struct Fall {
        bool gezeigt, darfFragen, antwort;
        bool erlaubt;
        int erlaubnisErbeten, fragen;
    };
    // The first callback is asked only when the overview is shown. If it refuses, the end is
    // allowed without a question; otherwise the answer decides.
    const Fall faelle[] = {
        {false, true, false, true, 0, 0}, {false, false, false, true, 0, 0}, {true, true, true, true, 1, 1},
        {true, true, false, false, 1, 1}, {true, false, false, true, 1, 0},
    };
    for (const auto& f : faelle) {
        int erbeten = 0, gefragt = 0;
        EXPECT_EQ(Sitzungsende_Erlaubt(
                      f.gezeigt,
                      [&] {
                          ++erbeten;
                          return f.darfFragen;
                      },
                      [&] {
                          ++gefragt;
                          return f.antwort;
                      }),
                  f.erlaubt)
            << f.gezeigt << f.darfFragen << f.antwort;
        EXPECT_EQ(erbeten, f.erlaubnisErbeten) << f.gezeigt << f.darfFragen << f.antwort;
        EXPECT_EQ(gefragt, f.fragen);
    }
}

} // namespace
