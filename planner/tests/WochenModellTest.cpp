/*
 * Tests the week model and its day helpers without a window: checking, entering and sorting
 * appointments in a day's 20 slots, the rows and column widths of a day list, paging by week, and
 * the go-to date rule. The fixture's model reads and writes day files through a storage built on a
 * file system that can be made to fail, a settable clock and a recorder of messages. Each fixture
 * test lays files down with Schreiben, calls Laden, changes the model and compares model, file and
 * messages.
 */
#include "Testhilfe.h"
#include "WochenModell.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dateistrg;
using namespace planer;
using namespace testhilfe;
using plattform::lokal;

namespace {

TTermin Termin(const char* text, int as, int am, int es, int em) {
    TTermin t;
    t.Beschreibung.Setzen(text);
    t.Anfang_Stunde = static_cast<std::uint8_t>(as);
    t.Anfang_Minute = static_cast<std::uint8_t>(am);
    t.Ende_Stunde = static_cast<std::uint8_t>(es);
    t.Ende_Minute = static_cast<std::uint8_t>(em);
    return t;
}

// Clears every slot first, so the slots after the given appointments are empty; the deletion test
// shows an emptied slot with start hour 99. It then fills slots from 0 in the given order, without
// sorting.
TTerminTag Tag(std::initializer_list<TTermin> termine) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    int k = 0;
    for (const auto& t : termine) tag.Termine[k++] = t;
    return tag;
}

// Start times in minutes after midnight, for the slots TerminTag_Anzahl counts; 9:15 gives 9*60+15
// = 555.
std::vector<int> Anfaenge(const TTerminTag& tag) {
    std::vector<int> a;
    for (int k = 0; k < TerminTag_Anzahl(tag); ++k)
        a.push_back(Zeit_Minuten(tag.Termine[k].Anfang_Stunde, tag.Termine[k].Anfang_Minute));
    return a;
}

// The day holds 10:00–11:00 in slot 0, and each case is checked for slot 1. The hour range comes
// before minutes and length: 25:75–26:00 breaks all three and gets the hour message. Touching ends
// pass (9:00–10:00, 11:00–12:00). 10:00–10:30 both shares the start and ends inside, and the
// shared start is what is reported.
TEST(TerminPruefen, RegelnInIhrerReihenfolge) {
    const TTerminTag tag = Tag({Termin("x", 10, 0, 11, 0)});
    struct Fall {
        int as, am, es, em;
        const char* meldung; // nullptr: accepted
    } faelle[] = {
        {10, 0, 10, 0, "Ein Termin muss mindestens 1 Minute dauern!"},
        {22, 0, 1, 0, "Ein Termin muss mindestens 1 Minute dauern!"},
        {0, 0, 0, 0, "Ein Termin muss mindestens 1 Minute dauern!"},
        {25, 75, 26, 0, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"},
        {8, 0, 24, 0, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"},
        {8, 0, 9, 60, "Der Wert für die Minute muss zwischen 0 und 59 liegen!"},
        {9, 0, 10, 0, nullptr},
        {11, 0, 12, 0, nullptr},
        {12, 0, 12, 1, nullptr},
        {10, 0, 10, 30, "Zu diesem Zeitpunkt beginnt bereits ein Termin!"},
        {9, 30, 11, 0, "Zu diesem Zeitpunkt endet bereits ein Termin!"},
        {10, 30, 12, 0, "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!"},
        {9, 0, 10, 30, "Zum Zeitpunkt des Terminendes ist bereits ein anderer Termin aktiv!"},
        {9, 0, 12, 0, "In diesem Zeitraum ist bereits ein anderer Termin aktiv!"},
    };
    for (const auto& f : faelle) {
        const auto m = Termin_Pruefen(tag, 1, static_cast<std::uint8_t>(f.as), static_cast<std::uint8_t>(f.am),
                                      static_cast<std::uint8_t>(f.es), static_cast<std::uint8_t>(f.em));
        if (f.meldung)
            EXPECT_EQ(m, std::optional<std::string>(f.meldung)) << f.as << ":" << f.am << "-" << f.es << ":" << f.em;
        else
            EXPECT_FALSE(m.has_value()) << *m;
    }
    // Inside a longer appointment: its start lies before the new start.
    EXPECT_EQ(Termin_Pruefen(Tag({Termin("x", 9, 0, 12, 0)}), 1, 10, 0, 11, 0),
              "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!");
}

// Entering cuts a 300-character description to 255 and keeps the times; a lone blank is stored
// with length 1.
TEST(TerminEintragen, LangeBeschreibungWirdAuf255Gekuerzt) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    Termin_Eintragen(tag, 3, std::string(300, 'x'), 10, 0, 10, 1);
    EXPECT_EQ(tag.Termine[3].Beschreibung.Text(), std::string(255, 'x'));
    EXPECT_EQ(tag.Termine[3].Ende_Minute, 1);
    Termin_Eintragen(tag, 3, " ", 10, 0, 10, 1); // a blank is a description
    EXPECT_EQ(tag.Termine[3].Beschreibung.Laenge, 1);
}

// Checking slot 0 against its own times passes. For 13:30–13:45 in slot 3, slot 7 shares the
// start, but slot 2, whose 13:00–14:00 holds 13:30, comes first in slot order, and its message is
// returned.
TEST(TerminPruefen, EigenerSlotZaehltNichtUndDerErsteKonfliktEntscheidet) {
    TTerminTag tag = Tag({Termin("a", 8, 0, 9, 0), Termin("b", 9, 0, 10, 0)});
    EXPECT_FALSE(Termin_Pruefen(tag, 0, 8, 0, 9, 0).has_value());
    tag.Termine[2] = Termin("c", 13, 0, 14, 0);  // slot 2: 13:30 starts inside it (test c)
    tag.Termine[7] = Termin("d", 13, 30, 15, 0); // slot 7: would be test a
    EXPECT_EQ(Termin_Pruefen(tag, 3, 13, 30, 13, 45),
              "Zum Zeitpunkt des Terminanfangs ist bereits ein anderer Termin aktiv!");
}

// Sorting brings the appointment from slot 10 forward across the gap. It leaves five in start
// order, from 7:00 (420) to 23:58 (1438), with slots 5 to 19 empty.
TEST(TermineSortieren, UnsortierterTagAusEinerDatei) {
    TTerminTag tag = Tag({Termin("c", 15, 0, 16, 0), Termin("a", 7, 0, 7, 30), Termin("d", 23, 58, 23, 59),
                          Termin("b", 9, 15, 9, 45)});
    tag.Termine[10] = Termin("lücke", 12, 0, 12, 30); // behind an empty slot
    Termine_Sortieren(tag);
    EXPECT_EQ(Anfaenge(tag), (std::vector<int>{420, 555, 720, 900, 1438}));
    for (int k = 5; k < 20; ++k) EXPECT_TRUE(tag.Termine[k].Beschreibung.Leer());
}

class WochenModellTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 3, 16, 12)}; // a Sunday
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    TerminSpeicher speicher{{dateien, uhr, melder}};
    TWochenModell modell{speicher, uhr};
    std::vector<int> angezeigt;

    // Schreiben stores a day under its date's file name through the fixture's storage, and Datei
    // reads that file back, so a test can compare what was saved with the model.
    void Schreiben(Datum d, const TTerminTag& tag) { Ablegen(speicher, tag, TerminDateiName(d)); }
    TTerminTag Datei(Datum d) {
        TTerminTag t;
        speicher.TerminTag_Lesen(t, TerminDateiName(d));
        return t;
    }
};

// Sunday 16 March belongs to the week from Monday 10 March; on Monday 17 the week starts that day.
// Paging moves seven days across a year end (29 Dec 2003 to 5 Jan 2004) and a leap February (23
// Feb to 1 Mar 2004, then twice back to 16 Feb).
TEST_F(WochenModellTest, WochenstartUndBlaettern) {
    modell.Wochenstart();
    EXPECT_EQ(modell.Angezeigte_Woche, MachDatum(2003, 3, 10));
    EXPECT_EQ(modell.Tagestitel(6), "Sonntag, 16. März 2003");
    uhr.stellen(lokal(2003, 3, 17));
    modell.Wochenstart();
    EXPECT_EQ(modell.Angezeigte_Woche, MachDatum(2003, 3, 17));

    modell.Angezeigte_Woche = MachDatum(2003, 12, 29);
    modell.Naechste_Woche();
    EXPECT_EQ(modell.Angezeigte_Woche, MachDatum(2004, 1, 5));
    modell.Angezeigte_Woche = MachDatum(2004, 2, 23);
    modell.Naechste_Woche();
    EXPECT_EQ(modell.Angezeigte_Woche, MachDatum(2004, 3, 1));
    modell.Vorherige_Woche();
    modell.Vorherige_Woche();
    EXPECT_EQ(modell.Angezeigte_Woche, MachDatum(2004, 2, 16));
}

// Rows stop at the first empty slot, so c and d behind slot 2 are not listed, while a full day
// gives all 20. The description column is 157 wide and narrows to 141 at five rows on Monday but
// at four on Sunday.
TEST(Wochenzeilen, BisZurErstenLueckeUndBreiten) {
    TTerminTag tag = Tag({Termin("a", 8, 5, 9, 0), Termin("b", 10, 0, 11, 0)});
    tag.Termine[3] = Termin("c", 12, 0, 13, 0);
    tag.Termine[4] = Termin("d", 14, 0, 15, 0);
    EXPECT_EQ(TerminZeilen(tag), (std::vector<Zeile>{{"08:05 Uhr", "09:00 Uhr", "a"}, {"10:00 Uhr", "11:00 Uhr", "b"}}));
    TTerminTag voll;
    for (int k = 0; k < 20; ++k) voll.Termine[k] = Termin("x", k, 0, k, 30);
    EXPECT_EQ(TerminZeilen(voll).size(), 20u);
    EXPECT_EQ(Beschreibungsbreite(0, 4), 157);
    EXPECT_EQ(Beschreibungsbreite(0, 5), 141);
    EXPECT_EQ(Beschreibungsbreite(6, 3), 157);
    EXPECT_EQ(Beschreibungsbreite(6, 4), 141);
    EXPECT_EQ(Beschreibungsbreite(5, 0), 157);
}

// Neu_Vorbereiten(1) points at slot 2, the one after Tuesday's two appointments. Taking over 7:00
// sorts it before 8:00 and 9:00 (420, 480, 540), saves the day so the file matches, and calls
// Tag_Anzeigen once, for day 1.
TEST_F(WochenModellTest, NeuerTerminWirdEinsortiertUndGespeichert) {
    modell.Wochenstart();
    const Datum dienstag = modell.Tag(1);
    Schreiben(dienstag, Tag({Termin("acht", 8, 0, 8, 30), Termin("neun", 9, 0, 9, 30)}));
    modell.Laden();
    modell.Tag_Anzeigen = [this](int d) { angezeigt.push_back(d); };

    modell.Neu_Vorbereiten(1);
    EXPECT_EQ(modell.Bearbeitungsindex, 2);
    EXPECT_EQ(modell.Bearbeitungstag_Nr, 1);
    Termin_Eintragen(modell.Bearbeitungstag, modell.Bearbeitungsindex, "sieben", 7, 0, 7, 30);
    modell.Termin_Uebernehmen(1);
    EXPECT_EQ(Anfaenge(modell.Woche[1]), (std::vector<int>{420, 480, 540}));
    EXPECT_EQ(Datei(dienstag).Termine, modell.Woche[1].Termine);
    EXPECT_EQ(angezeigt, std::vector<int>{1});
    EXPECT_TRUE(melder.meldungen.empty());
}

// Moving a from 8:00 to 9:30 while editing slot 0 lands it between b and c after sorting: 540,
// 570, 600, with a at index 1 in both model and file.
TEST_F(WochenModellTest, BearbeitenVerschiebtNachDemSortieren) {
    modell.Wochenstart();
    Schreiben(modell.Tag(0), Tag({Termin("a", 8, 0, 8, 30), Termin("b", 9, 0, 9, 15), Termin("c", 10, 0, 10, 30)}));
    modell.Laden();
    modell.Bearbeiten_Vorbereiten(0, 0);
    Termin_Eintragen(modell.Bearbeitungstag, 0, "a", 9, 30, 9, 45);
    modell.Termin_Uebernehmen(0);
    EXPECT_EQ(Anfaenge(modell.Woche[0]), (std::vector<int>{540, 570, 600}));
    EXPECT_EQ(modell.Woche[0].Termine[1].Beschreibung.Text(), "a");
    EXPECT_EQ(Anfaenge(Datei(modell.Tag(0))), (std::vector<int>{540, 570, 600}));
}

// Deleting shifts later appointments up: removing 10:00 from 8:00, 10:00, 12:00 leaves 480 and
// 720. Removing the last of 20 leaves 19 and an empty slot 19, and removing a day's only
// appointment removes its file. The other days stay as loaded.
TEST_F(WochenModellTest, LoeschenVerschiebtUndLoeschtDieLetzteDatei) {
    modell.Wochenstart();
    TTerminTag voll;
    for (int k = 0; k < 20; ++k) voll.Termine[k] = Termin(("t" + std::to_string(k)).c_str(), k, 0, k, 30);
    Schreiben(modell.Tag(2), voll);
    Schreiben(modell.Tag(3), Tag({Termin("a", 8, 0, 9, 0), Termin("b", 10, 0, 11, 0), Termin("c", 12, 0, 13, 0)}));
    Schreiben(modell.Tag(4), Tag({Termin("einzig", 8, 0, 9, 0)}));
    modell.Laden();
    const auto sonstige = modell.Woche;

    modell.Termin_Loeschen(3, 1); // the middle one of three
    EXPECT_EQ(Anfaenge(modell.Woche[3]), (std::vector<int>{480, 720}));
    EXPECT_EQ(Datei(modell.Tag(3)).Termine, modell.Woche[3].Termine);

    modell.Termin_Loeschen(3, 0); // the first
    EXPECT_EQ(Anfaenge(modell.Woche[3]), (std::vector<int>{720}));

    modell.Termin_Loeschen(2, 19); // the 20th of a full day
    for (int k = 0; k < 19; ++k) EXPECT_EQ(modell.Woche[2].Termine[k], voll.Termine[k]);
    EXPECT_TRUE(modell.Woche[2].Termine[19].Beschreibung.Leer());
    EXPECT_EQ(modell.Woche[2].Termine[19].Anfang_Stunde, 99);
    EXPECT_EQ(TerminTag_Anzahl(Datei(modell.Tag(2))), 19);

    modell.Termin_Loeschen(4, 0); // the only one: the file goes
    EXPECT_EQ(modell.Anzahl(4), 0);
    EXPECT_FALSE(std::filesystem::exists(TerminDateiName(modell.Tag(4))));
    for (int d : {0, 1, 5, 6}) EXPECT_EQ(modell.Woche[d], sonstige[d]);
    EXPECT_TRUE(melder.meldungen.empty());
}

// When creating the day file fails, the message is recorded and the new appointment stays in the
// model's day.
TEST_F(WochenModellTest, FehlgeschlagenesSpeichernBehaeltDieAenderungImTag) {
    modell.Wochenstart();
    modell.Laden();
    modell.Neu_Vorbereiten(0);
    Termin_Eintragen(modell.Bearbeitungstag, 0, "neu", 7, 0, 7, 30);
    dateien.scheitern(plattform::Schritt::Erstellen);
    modell.Termin_Uebernehmen(0);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Termindatei konnte nicht erstellt werden!"});
    EXPECT_EQ(modell.Anzahl(0), 1);
}

// GeheZu_Datum turns day, month and year text into the Monday of that date's week, with 2003 as
// the current year. 29 February is valid in 2000 and 2004 but not 1900. "0", "00" and "99" become
// 2000 and 2099, "100" stays year 100, and " 3. " reads as 2003. An empty, lettered, negative or
// doubled-dot year gives no Monday.
TEST(GeheZu, Datumsregel) {
    struct Fall {
        int tag, monat;
        const char* jahr;
        std::optional<Datum> montag;
        const char* fehler;
    } faelle[] = {
        {29, 2, "2004", MachDatum(2004, 2, 23), nullptr},
        {29, 2, "1900", std::nullopt, "'29.2.1900' ist kein gültiges Datum"},
        {29, 2, "2000", MachDatum(2000, 2, 28), nullptr},
        {31, 4, "2003", std::nullopt, "'31.4.2003' ist kein gültiges Datum"},
        {31, 2, "2003", std::nullopt, "'31.2.2003' ist kein gültiges Datum"},
        {16, 3, "2003", MachDatum(2003, 3, 10), nullptr},
        {10, 3, "2003", MachDatum(2003, 3, 10), nullptr},
        {3, 1, "0", Wochenanfang(MachDatum(2000, 1, 3)), nullptr},
        {3, 1, "00", Wochenanfang(MachDatum(2000, 1, 3)), nullptr},
        {3, 1, "99", Wochenanfang(MachDatum(2099, 1, 3)), nullptr},
        {3, 1, "100", Wochenanfang(MachDatum(100, 1, 3)), nullptr},
        {3, 1, " 3. ", Wochenanfang(MachDatum(2003, 1, 3)), nullptr},
        {5, 6, "", std::nullopt, "'05.6.' ist kein gültiges Datum"},
        {5, 6, "20a3", std::nullopt, "'05.6.20a3' ist kein gültiges Datum"},
        {5, 6, "-3", std::nullopt, "'05.6.-3' ist kein gültiges Datum"},
        {5, 6, "3..", std::nullopt, "'05.6.3..' ist kein gültiges Datum"},
    };
    for (const auto& f : faelle) {
        // The error text is compared only in the cases that name one.
        const auto e = GeheZu_Datum(f.tag, f.monat, f.jahr, 2003);
        EXPECT_EQ(e.Montag, f.montag) << f.tag << "." << f.monat << "." << f.jahr;
        if (f.fehler) {
            EXPECT_EQ(e.Fehler, f.fehler);
        }
    }
}

} // namespace
