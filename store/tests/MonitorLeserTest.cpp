/*
 * Tests the reader that loads a week of appointment and birthday days starting from today. It
 * covers the age text of a birthday and the message text for each read error code. It also covers
 * a week in which one day's files read as changed, and birthday file names that carry only day and
 * month.
 */
#include "MonitorLeser.h"
#include "GeburtstagSpeicher.h"
#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

class MonitorLeserTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 1, 14, 10)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    // The reader uses the failing file system, so its open files can be counted after a load.
    MonitorLeser leser{{dateien, uhr, melder}};
};

TEST_F(MonitorLeserTest, AlterText) {
    struct Fall {
        plattform::Zeitpunkt heute;
        int jahr;
        Datum tag;
        const char* alter;
    } faelle[] = {
        {lokal(2003, 7, 1), 1990, MachDatum(2003, 7, 2), "12"},
        {lokal(2003, 7, 2), 1990, MachDatum(2003, 7, 2), "13"},
        {lokal(2003, 12, 30), 1990, MachDatum(2004, 1, 2), "13"},
        {lokal(2003, 7, 1), 2003, MachDatum(2003, 8, 5), "-1"},
        {lokal(2003, 7, 1), 2010, MachDatum(2003, 7, 1), "-7"},
    };
    // The age is today's year minus the birth year, one less while today lies before the
    // birthday's month and day, with no floor: 1 July 2003 before 2 July gives 2003 − 1990 − 1 =
    // 12, and 2003 − 2010 = −7 on the day itself.
    for (const auto& f : faelle) {
        uhr.stellen(f.heute);
        EXPECT_EQ(leser.Alter_Text(f.jahr, f.tag), f.alter);
    }
}

TEST_F(MonitorLeserTest, LesefehlerTexte) {
    EXPECT_EQ(Lesefehler_Text(Dateiart::Termin, 2), "Die Termindatei konnte nicht geöffnet werden!");
    EXPECT_EQ(Lesefehler_Text(Dateiart::Geburtstag, 4), "Die Geburtstagdatei konnte nicht gelesen werden!");
    EXPECT_EQ(Lesefehler_Text(Dateiart::Termin, 5), "Die Termindatei konnte nicht geschlossen werden!");
    // Reporting sets the error code and records one error message.
    leser.Lesefehler_Melden(Dateiart::Geburtstag, 7);
    EXPECT_EQ(leser.DateiFehler(), 7);
    EXPECT_EQ(melder.meldungen, (std::vector<Meldung>{{Meldung::Fehler, "Die Geburtstagdatei wurde geändert!"}}));
}

TEST_F(MonitorLeserTest, SiebenTageMitUnlesbaremDrittenTag) {
    AufzeichnenderMelder stumm;
    // The days are written through the real file system with a silent reporter, so only the
    // reader's messages are recorded.
    TerminSpeicher planer{{plattform::systemDateisystem(), uhr, stumm}};
    GeburtstagSpeicher festora{{plattform::systemDateisystem(), uhr, stumm}};
    const Datum heute = leser.Heute();
    for (int k = 0; k < 7; ++k) {
        TTerminTag t;
        TerminTag_Leeren(t);
        t.Termine[0].Beschreibung.Setzen("Tag " + std::to_string(k));
        t.Termine[0].Anfang_Stunde = 9;
        Ablegen(planer, t, TerminDateiName(PlusTage(heute, k)));
        TGeburtstagTag g;
        g.Geburtstage[0].Name.Setzen("G" + std::to_string(k));
        Ablegen(festora, GeburtstagDateiName(PlusTage(heute, k)), g);
    }
    // Moving the third day's file times by two seconds is enough for them to read as changed; that
    // day loads empty, and the other six load.
    DateizeitVerschieben(TerminDateiName(PlusTage(heute, 2)), 2);
    DateizeitVerschieben(GeburtstagDateiName(PlusTage(heute, 2)), 2);

    std::array<TTerminTag, 7> termine;
    leser.Woche_Laden(heute, termine);
    std::array<TGeburtstagTag, 7> geburtstage;
    leser.GeburtstagWoche_Laden(heute, geburtstage);
    EXPECT_EQ(melder.texte(), (std::vector<std::string>{"Die Termindatei wurde geändert!",
                                                        "Die Geburtstagdatei wurde geändert!"}));
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(TerminTag_Anzahl(termine[k]), k == 2 ? 0 : 1);
        EXPECT_EQ(GeburtstagTag_Anzahl(geburtstage[k]), k == 2 ? 0 : 1);
    }
    EXPECT_EQ(termine[6].Termine[0].Beschreibung.Text(), "Tag 6");
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

TEST_F(MonitorLeserTest, GeburtstagsnameNurNachTagUndMonat) {
    EXPECT_EQ(GeburtstagDateiName(MachDatum(2003, 3, 5)), GeburtstagDateiName(MachDatum(2004, 3, 5)));
    EXPECT_EQ(GeburtstagDateiName(MachDatum(2003, 3, 5)), "05. 03.dat");
}

} // namespace
