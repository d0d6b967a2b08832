/*
 * Tests the birthday store on one day file. A save followed by a read gives back the same record,
 * and a cleared record encodes with zero name lengths and years. Each read or write failure sets
 * its own error code and reports one message. The fixture's failing file system can be made to
 * fail a chosen step, and its test clock fixes the stamp that a save writes.
 */
#include "GeburtstagSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;
using plattform::Schritt;

namespace {

class GeburtstagSpeicherTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 2, 9, 0, 3)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    // Members are built in declaration order, so the file system, clock and reporter exist before
    // the store is given them.
    GeburtstagSpeicher speicher{{dateien, uhr, melder}};
    const std::string name = GeburtstagDateiName(2, 7);
};

TEST_F(GeburtstagSpeicherTest, SchreibenUndLesenMitStempelImSatz) {
    TGeburtstagTag tag = GeburtstagTag_Mit({{"Anna", 1990}, {"Zoe", 0}});
    Ablegen(speicher, name, tag);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    // The stamp is that of 9:00:02, one second before the clock, and the save writes it back into
    // the record passed in.
    EXPECT_EQ(tag.Stempel, Stempel_Von(lokal(2003, 7, 2, 9, 0, 2)));
    // The 284 bytes are a four-byte head followed by ten 28-byte slots.
    EXPECT_EQ(DateiBytes(name).size(), 284u);
    TGeburtstagTag gelesen;
    speicher.GeburtstagTag_Lesen(name, gelesen);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(gelesen, tag);
    EXPECT_TRUE(melder.meldungen.empty());
}

TEST_F(GeburtstagSpeicherTest, GeleerterSatzGibtNullLaengenUndJahre) {
    TGeburtstagTag tag = GeburtstagTag_Mit({{"Anna", 1990}});
    GeburtstagTag_Leeren(tag);
    const auto b = Kodieren(tag);
    ASSERT_EQ(b.size(), 284u);
    for (int k = 0; k < 10; ++k) {
        // Slot k starts at 4 + 28k with its length byte and ends with four year bytes; for k = 1
        // that is the byte at 32 and the bytes 56 to 59.
        EXPECT_EQ(b[4 + 28 * k], 0);
        EXPECT_EQ(b[28 + 28 * k] | b[29 + 28 * k] | b[30 + 28 * k] | b[31 + 28 * k], 0);
    }
}

TEST_F(GeburtstagSpeicherTest, KurzeGeaenderteUndSonderdateien) {
    TGeburtstagTag tag = GeburtstagTag_Mit({{"Anna", 1990}});
    Ablegen(speicher, name, tag);
    const TGeburtstagTag vorher = GeburtstagTag_Mit({{"vorher", 1}});

    // A file time 120 seconds off its stamp reads as changed (code 7), and a failed read leaves
    // the target record as it was.
    DateizeitVerschieben(name, -120);
    TGeburtstagTag t = vorher;
    speicher.GeburtstagTag_Lesen(name, t);
    EXPECT_EQ(speicher.DateiFehler(), 7);
    EXPECT_EQ(t, vorher);

    auto b = DateiBytes(name);
    // A file one byte short of 284 is a read failure, code 4.
    b.resize(283);
    DateiSchreiben(name, b);
    speicher.GeburtstagTag_Lesen(name, t);
    EXPECT_EQ(speicher.DateiFehler(), 4);
    EXPECT_EQ(t, vorher);

    // A folder under a day's name cannot be opened as a file, code 2.
    std::filesystem::create_directory("01. 01.dat");
    speicher.GeburtstagTag_Lesen("01. 01.dat", t);
    EXPECT_EQ(speicher.DateiFehler(), 2);
    EXPECT_EQ(melder.texte(), (std::vector<std::string>{"Die Geburtstagdatei wurde geändert!",
                                                        "Die Geburtstagdatei konnte nicht gelesen werden!",
                                                        "Die Geburtstagdatei konnte nicht geöffnet werden!"}));
    EXPECT_EQ(dateien.offeneDateien(), 0u);

    // A failure does not stick to the next operation; the short file is never deleted.
    EXPECT_EQ(Tag_Loeschen(speicher, name), Aenderung::Nicht_Lesbar);
    EXPECT_EQ(DateiBytes(name), b);
    Ablegen(speicher, GeburtstagDateiName(3, 7), tag);
    EXPECT_EQ(speicher.DateiFehler(), 0);
}

TEST_F(GeburtstagSpeicherTest, StempelNullAusserhalbDesBereichs) {
    // A clock in the last hour of 1979 gives stamp 0; the save then fails at setting the file
    // time, code 6, and no file remains.
    uhr.stellen(lokal(1979, 12, 31, 23));
    TGeburtstagTag tag = GeburtstagTag_Mit({{"Anna", 1990}});
    Ablegen(speicher, name, tag);
    EXPECT_EQ(tag.Stempel, 0u);
    EXPECT_EQ(speicher.DateiFehler(), 6);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Zeit der Geburtstagdatei konnte nicht geändert werden!"});
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

TEST_F(GeburtstagSpeicherTest, JederSchreibschrittMeldetUndLaesstKeineDatei) {
    // Each failing step maps to its code: a failed flush counts as a write, and a failed rename as
    // a create.
    const std::pair<Schritt, std::uint8_t> faelle[] = {{Schritt::Erstellen, 1}, {Schritt::Schreiben, 3},
                                                       {Schritt::ZeitSetzen, 6}, {Schritt::Flush, 3},
                                                       {Schritt::Schliessen, 5}, {Schritt::Umbenennen, 1}};
    for (auto [schritt, c] : faelle) {
        dateien.zuruecksetzen();
        dateien.scheitern(schritt);
        TGeburtstagTag tag = GeburtstagTag_Mit({{"Anna", 1990}});
        Ablegen(speicher, name, tag);
        EXPECT_EQ(speicher.DateiFehler(), c);
        EXPECT_EQ(dateien.offeneDateien(), 0u);
        EXPECT_FALSE(std::filesystem::exists(name));
        EXPECT_EQ(melder.meldungen.back().text, Geburtstag_Meldung(c));
    }
}

} // namespace
