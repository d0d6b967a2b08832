/*
 * Tests byte-order sorting of a day's birthday slots, and how the day model saves, deletes and
 * loads against a scratch file. The fixture builds a store from a filesystem object, a test clock
 * set by lokal(2003, 7, 2, 9) and a recording notifier, then hands the store to the model. Each
 * model test loads day 2.7 with Tag_Laden before calling Geburtstag_Uebernehmen or
 * Geburtstag_Loeschen. It then checks the in-memory slots against what Datei reads back from the
 * file, and against the recorded messages.
 */
#include "GeburtstagModell.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

using namespace dateistrg;
using namespace festora;
using namespace testhilfe;
using plattform::lokal;

namespace {

// Collects the text of every slot, empty ones included, so index k of the result matches slot k.
std::vector<std::string> Namen(const TGeburtstagTag& tag) {
    std::vector<std::string> n;
    for (const auto& g : tag.Geburtstage) n.push_back(g.Name.Text());
    return n;
}

TEST(GeburtstageSortieren, NachBytesLeereZuletzt) {
    TGeburtstagTag tag = GeburtstagTag_Mit({{"anna", 1}, {"Zoe", 2}, {"", 0}, {"Anna", 3}, {"Ann", 4}, {"\xC4rger", 5}, {"Zoe", 6}});
    tag.Geburtstage[2].Name.Laenge = 0; // a gap, as a foreign file may hold
    Geburtstage_Sortieren(tag);
    const auto n = Namen(tag);
    // Byte order puts uppercase before lowercase, "Ann" before "Anna" as its prefix, and byte 0xC4
    // after every ASCII letter; the six named entries fill slots 0 to 5, and the forced gap plus
    // the unused slots follow.
    EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 6),
              (std::vector<std::string>{"Ann", "Anna", "Zoe", "Zoe", "anna", "\xC4rger"}));
    for (int k = 6; k < 10; ++k) EXPECT_TRUE(tag.Geburtstage[k].Name.Leer());
    // Years move with their names.
    EXPECT_EQ(tag.Geburtstage[0].Jahr, 4);
    EXPECT_EQ(tag.Geburtstage[5].Jahr, 5);
    // Kleiner ranks a named entry below an empty one, and two empty slots are not less than each
    // other.
    EXPECT_TRUE(Kleiner(tag.Geburtstage[0], tag.Geburtstage[9]));
    EXPECT_FALSE(Kleiner(tag.Geburtstage[9], tag.Geburtstage[8]));
}

class GeburtstagModellTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 2, 9)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    // The store and model are declared after the objects they are built from, because members
    // initialize in declaration order.
    GeburtstagSpeicher speicher{{dateien, uhr, melder}};
    TGeburtstagModell modell{speicher};
    // The file name the store uses for day 2 of month 7.
    const std::string name = "02. 07.dat";

    // Reads the day back through the store, so tests compare the model with what was written, not
    // with itself.
    TGeburtstagTag Datei() {
        TGeburtstagTag t;
        speicher.GeburtstagTag_Lesen(name, t);
        return t;
    }
};

TEST_F(GeburtstagModellTest, NeuerEintragWirdEinsortiertUndGespeichert) {
    modell.Tag_Laden(2, 7);
    // Index 0 on an empty day is a new entry; year 0 is accepted, and "anna" lands after "Zoe" by
    // byte order.
    EXPECT_TRUE(modell.Geburtstag_Uebernehmen(0, std::string("Zoe"), 1990, 2, 7));
    EXPECT_TRUE(modell.Geburtstag_Uebernehmen(1, std::string("anna"), 0, 2, 7));
    EXPECT_EQ(modell.Namen(), (std::vector<std::string>{"Zoe", "anna"}));
    EXPECT_EQ(Datei().Geburtstage, modell.Aktueller_Tag.Geburtstage);
    EXPECT_TRUE(melder.meldungen.empty());
}

TEST_F(GeburtstagModellTest, NamenslaengeLeereEingabeUndAbbruch) {
    modell.Tag_Laden(2, 7);
    // Twenty characters are kept without a message; a twenty-first is cut off and reported with
    // Meldung_Zu_Lang, yet the entry is still stored and the call returns true.
    EXPECT_TRUE(modell.Geburtstag_Uebernehmen(0, std::string(20, 'x'), 1, 2, 7));
    EXPECT_TRUE(melder.meldungen.empty());
    EXPECT_TRUE(modell.Geburtstag_Uebernehmen(1, std::string(20, 'y') + "z", 1, 2, 7));
    EXPECT_EQ(melder.meldungen, (std::vector<Meldung>{{Meldung::Hinweis, Meldung_Zu_Lang}}));
    EXPECT_EQ(modell.Namen()[1], std::string(20, 'y'));

    melder.meldungen.clear();
    // Snapshot of the file bytes, used to prove the following calls write nothing.
    const auto vorher = DateiBytes(name);
    // An empty name at the next free index is refused with Meldung_Kein_Name.
    EXPECT_FALSE(modell.Geburtstag_Uebernehmen(2, std::string(), 1, 2, 7));
    EXPECT_EQ(melder.meldungen, (std::vector<Meldung>{{Meldung::Hinweis, Meldung_Kein_Name}}));
    // Cancelling a new entry says that nothing was saved, and saves nothing.
    melder.meldungen.clear();
    EXPECT_FALSE(modell.Geburtstag_Uebernehmen(2, std::nullopt, 1, 2, 7));
    EXPECT_EQ(melder.meldungen, (std::vector<Meldung>{{Meldung::Hinweis, Meldung_Kein_Name}}));
    EXPECT_EQ(DateiBytes(name), vorher);
    // Cancelling an edit stores nothing, not even the unchanged name with another year.
    melder.meldungen.clear();
    // Passing nullopt for the existing index 0 returns false with no message, and the passed year
    // 0 is ignored.
    EXPECT_FALSE(modell.Geburtstag_Uebernehmen(0, std::nullopt, 0, 2, 7));
    EXPECT_TRUE(melder.meldungen.empty());
    EXPECT_EQ(modell.Aktueller_Tag.Geburtstage[0].Jahr, 1);
    EXPECT_EQ(DateiBytes(name), vorher);
}

TEST_F(GeburtstagModellTest, LoeschenSchliesstDieLueckeUndLoeschtDieLetzteDatei) {
    TGeburtstagTag voll;
    for (int k = 0; k < 10; ++k) {
        voll.Geburtstage[k].Name.Setzen(std::string(1, static_cast<char>('A' + k)));
        voll.Geburtstage[k].Jahr = 1900 + k;
    }
    Ablegen(speicher, name, voll);
    modell.Tag_Laden(2, 7);
    // Deleting the last of ten slots leaves slots 0 to 8 as they were and clears slot 9 to an
    // empty name and year 0.
    modell.Geburtstag_Loeschen(9, 2, 7);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(modell.Aktueller_Tag.Geburtstage[k], voll.Geburtstage[k]);
    EXPECT_TRUE(modell.Aktueller_Tag.Geburtstage[9].Name.Leer());
    EXPECT_EQ(modell.Aktueller_Tag.Geburtstage[9].Jahr, 0);
    // Deleting index 3 ("D") moves every later name down one, leaving eight names.
    modell.Geburtstag_Loeschen(3, 2, 7);
    EXPECT_EQ(modell.Namen(), (std::vector<std::string>{"A", "B", "C", "E", "F", "G", "H", "I"}));
    EXPECT_EQ(Datei().Geburtstage, modell.Aktueller_Tag.Geburtstage);

    std::filesystem::remove(name);
    modell.Aktueller_Tag = GeburtstagTag_Mit({{"einzig", 1}});
    Ablegen(speicher, name, modell.Aktueller_Tag);
    // Deleting the only entry removes the file itself rather than writing an empty day.
    modell.Geburtstag_Loeschen(0, 2, 7);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(modell.Anzahl(), 0);
    EXPECT_TRUE(melder.meldungen.empty());
}

// A file from another tool with gaps: Anna, empty, Cora, empty, Emil. The day loads closed
// up, so new, edit and delete each reach the name the user sees; the file stays as it was
// until the next change writes it closed.
TEST_F(GeburtstagModellTest, LueckenInFremdenDateien) {
    TGeburtstagTag fremd = GeburtstagTag_Mit({{"Anna", 1970}, {"alt", 1}, {"Cora", 1980}, {"alt", 2}, {"Emil", 1990}});
    // Setting Laenge to 0 keeps the "alt" bytes but makes those slots count as empty.
    fremd.Geburtstage[1].Name.Laenge = 0;
    fremd.Geburtstage[3].Name.Laenge = 0;
    struct Fall {
        const char* was;
        std::function<void()> tun;
        std::vector<std::pair<std::string, int>> danach;
    };
    // Index 1 means Cora, the second visible name, and not raw slot 1, which shows the gaps were
    // closed on load; "neu" uses Anzahl(), here 3, and Dora sorts in between Cora and Emil.
    const Fall faelle[] = {
        {"laden", [] {}, {{"Anna", 1970}, {"Cora", 1980}, {"Emil", 1990}}},
        {"neu", [&] { modell.Geburtstag_Uebernehmen(modell.Anzahl(), std::string("Dora"), 2000, 2, 7); },
         {{"Anna", 1970}, {"Cora", 1980}, {"Dora", 2000}, {"Emil", 1990}}},
        {"Cora bearbeiten", [&] { modell.Geburtstag_Uebernehmen(1, std::string("Carla"), 1980, 2, 7); },
         {{"Anna", 1970}, {"Carla", 1980}, {"Emil", 1990}}},
        {"Cora löschen", [&] { modell.Geburtstag_Loeschen(1, 2, 7); }, {{"Anna", 1970}, {"Emil", 1990}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Ablegen(speicher, name, fremd);
        const auto vorher = DateiBytes(name);
        modell.Tag_Laden(2, 7);
        EXPECT_EQ(DateiBytes(name), vorher); // loading writes nothing
        f.tun();
        std::vector<std::pair<std::string, int>> gesehen;
        for (const auto& g : modell.Aktueller_Tag.Geburtstage)
            if (!g.Name.Leer()) gesehen.emplace_back(g.Name.Text(), g.Jahr);
        EXPECT_EQ(gesehen, f.danach);
        EXPECT_EQ(modell.Namen().size(), f.danach.size());
        // The "laden" case changes nothing, so the file still holds its gaps and is not checked.
        if (std::string(f.was) != "laden") {
            // Written closed: the names stand from slot 0 on, with nothing between them.
            const auto t = Datei();
            for (std::size_t k = 0; k < f.danach.size(); ++k) EXPECT_EQ(t.Geburtstage[k].Name.Text(), f.danach[k].first);
            for (std::size_t k = f.danach.size(); k < 10; ++k) EXPECT_TRUE(t.Geburtstage[k].Name.Leer());
        }
    }
    EXPECT_TRUE(melder.meldungen.empty());
}

TEST_F(GeburtstagModellTest, GeaenderteDateiGibtLeerenTagUndBleibtLiegen) {
    TGeburtstagTag t = GeburtstagTag_Mit({{"Anna", 1990}});
    Ablegen(speicher, name, t);
    // Moving the file's time after storing it makes the load report the file as changed and give
    // an empty day, without touching the file.
    DateizeitVerschieben(name, 10);
    const auto vorher = DateiBytes(name);
    modell.Tag_Laden(2, 7);
    EXPECT_EQ(modell.Anzahl(), 0);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Geburtstagdatei wurde geändert!"});
    EXPECT_EQ(DateiBytes(name), vorher);
}

} // namespace
