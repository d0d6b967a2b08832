#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;
using plattform::Schritt;

namespace {

TTerminTag Tag_Mit(std::initializer_list<const char*> texte, int ersteStunde = 8) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    int k = 0;
    for (const char* t : texte) {
        auto& s = tag.Termine[k];
        s.Beschreibung.Setzen(t);
        s.Anfang_Stunde = static_cast<std::uint8_t>(ersteStunde + k);
        s.Anfang_Minute = 0;
        s.Ende_Stunde = static_cast<std::uint8_t>(ersteStunde + k);
        s.Ende_Minute = 30;
        ++k;
    }
    return tag;
}

class TerminSpeicherTest : public ::testing::Test {
protected:
    void SetUp() override { Zeitzone("Europe/Berlin"); }
    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 2, 14, 35, 17)};
    plattform::FehlerDateisystem dateien;
    AufzeichnenderMelder melder;
    TerminSpeicher speicher{{dateien, uhr, melder}};
    const std::string name = "02. 07. 03.dat";
};

TEST_F(TerminSpeicherTest, GeschriebenerTagLiestSichOhneMeldungZurueck) {
    const TTerminTag tag = Tag_Mit({"Zahnarzt", "Mittag", "Sport"});
    Ablegen(speicher, tag, name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(DateiBytes(name).size(), 5204u);

    TTerminTag gelesen;
    speicher.TerminTag_Lesen(gelesen, name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(melder.meldungen.empty());
    EXPECT_EQ(gelesen.Termine, tag.Termine);
    EXPECT_EQ(gelesen.Stempel, Stempel_Von(lokal(2003, 7, 2, 14, 35, 16))); // even seconds
    EXPECT_EQ(tag.Stempel, 0u);                                            // the caller's stamp stays
    EXPECT_EQ(dateien.offeneDateien(), 0u);
    EXPECT_TRUE(TempReste(name).empty());
}

TEST_F(TerminSpeicherTest, ZuKurzeDateiUndLaengereDatei) {
    Ablegen(speicher, Tag_Mit({"A"}), name);
    auto bytes = DateiBytes(name);

    TTerminTag vorher = Tag_Mit({"unverändert"});
    TTerminTag tag = vorher;
    auto kurz = bytes;
    kurz.pop_back();
    DateiSchreiben("kurz.dat", kurz);
    DateizeitUebernehmen(name, "kurz.dat");
    speicher.TerminTag_Lesen(tag, "kurz.dat");
    EXPECT_EQ(speicher.DateiFehler(), 4);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Termindatei konnte nicht gelesen werden!"});
    EXPECT_EQ(tag, vorher);
    EXPECT_EQ(dateien.offeneDateien(), 0u);

    // Bytes behind the record are ignored when the time matches the stamp.
    melder.meldungen.clear();
    bytes.insert(bytes.end(), {1, 2, 3});
    DateiSchreiben("lang.dat", bytes);
    DateizeitUebernehmen(name, "lang.dat");
    speicher.TerminTag_Lesen(tag, "lang.dat");
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(tag.Termine, Tag_Mit({"A"}).Termine);
}

TEST_F(TerminSpeicherTest, FremdGeaenderteDateiWirdGemeldetUndLeerGezeigt) {
    const auto montag = MachDatum(2003, 6, 30);
    Ablegen(speicher, Tag_Mit({"Zahnarzt"}), TerminDateiName(PlusTage(montag, 2)));
    DateizeitVerschieben(TerminDateiName(PlusTage(montag, 2)), 60);

    std::array<TTerminTag, 7> woche;
    for (auto& t : woche) t = Tag_Mit({"alt"});
    speicher.Woche_Laden(montag, woche);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Termindatei wurde geändert!"});
    EXPECT_EQ(speicher.DateiFehler(), 7);
    for (const auto& t : woche) EXPECT_EQ(TerminTag_Anzahl(t), 0);
}

TEST_F(TerminSpeicherTest, WocheMitNurEinemMittwoch) {
    const auto montag = MachDatum(2003, 6, 30);
    Ablegen(speicher, Tag_Mit({"Mi"}), TerminDateiName(PlusTage(montag, 2)));
    std::filesystem::create_directory(TerminDateiName(PlusTage(montag, 3))); // a folder is no day file
    std::array<TTerminTag, 7> woche;
    speicher.Woche_Laden(montag, woche);
    EXPECT_TRUE(melder.meldungen.empty());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(TerminTag_Anzahl(woche[i]), i == 2 ? 1 : 0) << i;
    EXPECT_EQ(woche[2].Termine[0].Beschreibung.Text(), "Mi");
}

TEST_F(TerminSpeicherTest, GeleerterTagVerliertSeineDateiUndOhneDateiIstNichtsZuTun) {
    // A day that has no file is empty already: emptying it deletes nothing and says nothing.
    EXPECT_EQ(Tag_Loeschen(speicher, name), Aenderung::Gespeichert);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(melder.meldungen.empty());
    Ablegen(speicher, Tag_Mit({"A"}), name);
    EXPECT_EQ(Tag_Loeschen(speicher, name), Aenderung::Gespeichert);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(TerminSpeicherTest, UhrNach2099GibtStempelNullUndMeldetDieZeit) {
    Ablegen(speicher, Tag_Mit({"alt"}), name);
    uhr.stellen(lokal(2100, 1, 1, 12));
    Ablegen(speicher, Tag_Mit({"neu"}), name);
    EXPECT_EQ(speicher.DateiFehler(), code::TerminZeitSetzen);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{"Die Zeit der Termindatei konnte nicht geändert werden!"});
    EXPECT_EQ(dateien.offeneDateien(), 0u);
    // The day file still holds the old record with its matching time.
    TTerminTag t;
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(t.Termine[0].Beschreibung.Text(), "alt");
}

TEST_F(TerminSpeicherTest, SonderdateiBlockiertNichtUndWirdAlsNichtOeffenbarGemeldet) {
    TTerminTag t = Tag_Mit({"x"});
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
    EXPECT_FALSE(speicher.DateiVorhanden(name));
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(speicher.DateiFehler(), 2);
    EXPECT_EQ(t.Termine[0].Beschreibung.Text(), "x");
#endif
    std::filesystem::create_directory("ordner.dat");
    speicher.TerminTag_Lesen(t, "ordner.dat");
    EXPECT_EQ(speicher.DateiFehler(), 2);
    // A folder is no day: the empty day has nothing to delete, and the folder stays.
    Tag_Loeschen(speicher, "ordner.dat");
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_TRUE(std::filesystem::is_directory("ordner.dat"));
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

struct Schreibfehler {
    Schritt schritt;
    std::uint8_t code;
    int nter = 1; // the save reads the day first: its close is the first one
};

class TerminSchreibfehler : public TerminSpeicherTest, public ::testing::WithParamInterface<Schreibfehler> {};

TEST_P(TerminSchreibfehler, MeldetSchliesstUndLaesstDenAltenTag) {
    const TTerminTag alt = Tag_Mit({"alt"});
    Ablegen(speicher, alt, name);
    dateien.zuruecksetzen();
    uhr.vorstellen(std::chrono::seconds(10));

    const TTerminTag neu = Tag_Mit({"neu", "neu2"});
    const TTerminTag kopie = neu;
    dateien.scheitern(GetParam().schritt, GetParam().nter);
    Ablegen(speicher, neu, name);
    EXPECT_EQ(speicher.DateiFehler(), GetParam().code);
    EXPECT_EQ(melder.texte(), std::vector<std::string>{Termin_Meldung(GetParam().code)});
    EXPECT_EQ(neu, kopie);
    EXPECT_EQ(dateien.offeneDateien(), 0u);
    EXPECT_TRUE(TempReste(name).empty());

    dateien.zuruecksetzen();
    TTerminTag t;
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(t.Termine, alt.Termine);
}

INSTANTIATE_TEST_SUITE_P(JederSchritt, TerminSchreibfehler,
                         ::testing::Values(Schreibfehler{Schritt::Erstellen, 1}, Schreibfehler{Schritt::Schreiben, 3},
                                           Schreibfehler{Schritt::ZeitSetzen, code::TerminZeitSetzen},
                                           Schreibfehler{Schritt::Flush, 3}, Schreibfehler{Schritt::Schliessen, 5, 2},
                                           Schreibfehler{Schritt::Umbenennen, 1},
                                           Schreibfehler{Schritt::ErsetzbarMachen, 1}));

// The rename is done, but not yet durable: the new record is there, and the user is told
// that it may not survive a power cut. A delete that is not durable is reported too.
TEST_F(TerminSpeicherTest, NichtGesicherterOrdnerWirdGemeldet) {
    dateien.scheitern(Schritt::OrdnerSichern);
    Ablegen(speicher, Tag_Mit({"neu"}), name);
    EXPECT_EQ(speicher.DateiFehler(), 3);
    EXPECT_TRUE(TempReste(name).empty());

    dateien.scheitern(Schritt::OrdnerSichern);
    Tag_Loeschen(speicher, name);
    EXPECT_EQ(speicher.DateiFehler(), 9);
    EXPECT_EQ(melder.texte(), (std::vector<std::string>{"Die Termindatei konnte nicht gespeichert werden!",
                                                        "Die Termindatei konnte nicht gelöscht werden!"}));
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

struct Lesefehler {
    Schritt schritt;
    std::vector<std::string> meldungen;
    std::uint8_t code;
};

class TerminLesefehler : public TerminSpeicherTest, public ::testing::WithParamInterface<Lesefehler> {};

TEST_P(TerminLesefehler, MeldetSchliesstUndLaesstDenSatz) {
    Ablegen(speicher, Tag_Mit({"Datei"}), name);
    const TTerminTag vorher = Tag_Mit({"vorher"});
    TTerminTag t = vorher;
    dateien.scheitern(GetParam().schritt);
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(speicher.DateiFehler(), GetParam().code);
    EXPECT_EQ(melder.texte(), GetParam().meldungen);
    EXPECT_EQ(t, vorher);
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    JederSchritt, TerminLesefehler,
    ::testing::Values(Lesefehler{Schritt::Oeffnen, {"Die Termindatei konnte nicht geöffnet werden!"}, 2},
                      Lesefehler{Schritt::Lesen, {"Die Termindatei konnte nicht gelesen werden!"}, 4},
                      Lesefehler{Schritt::Schliessen, {"Die Termindatei konnte nicht geschlossen werden!"}, 5},
                      Lesefehler{Schritt::ZeitLesen, {"Die Termindatei wurde geändert!"}, 7}));

TEST_F(TerminSpeicherTest, FehlgeschlagenesSchliessenUndGeaenderteZeitMeldenBeide) {
    Ablegen(speicher, Tag_Mit({"Datei"}), name);
    DateizeitVerschieben(name, 4);
    dateien.scheitern(Schritt::Schliessen);
    TTerminTag t;
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(melder.texte(), (std::vector<std::string>{"Die Termindatei konnte nicht geschlossen werden!",
                                                        "Die Termindatei wurde geändert!"}));
    EXPECT_EQ(speicher.DateiFehler(), 7);
}

// The stamp is local time; the file system keeps UTC. Whatever the season of writing and
// of reading, and in the hour that repeats when summer time ends, the file reads back.
TEST_F(TerminSpeicherTest, BeideSommerzeitJahreszeitenUndDieDoppelteStunde) {
    const plattform::Zeitpunkt momente[] = {
        lokal(2026, 1, 15, 9, 0, 0),   lokal(2026, 7, 15, 9, 0, 0),  lokal(2026, 3, 29, 3, 0, 0),
        lokal(2026, 10, 25, 2, 30, 0), lokal(2026, 10, 25, 1, 59, 58), lokal(2026, 10, 25, 3, 0, 0),
    };
    int i = 0;
    for (const auto m : momente) {
        uhr.stellen(m);
        const std::string n = "tag" + std::to_string(i++) + ".dat";
        Ablegen(speicher, Tag_Mit({"x"}), n);
        EXPECT_EQ(speicher.DateiFehler(), 0) << n;
    }
    // Reading happens under the other season's offset as well: the conversion follows
    // the file's own date, not the day of reading.
    for (int j = 0; j < i; ++j) {
        TTerminTag t;
        speicher.TerminTag_Lesen(t, "tag" + std::to_string(j) + ".dat");
        EXPECT_EQ(speicher.DateiFehler(), 0) << j;
    }
    EXPECT_TRUE(melder.meldungen.empty());
}

// The monitor may hold a day file open while the planner saves it. Linux replaces the
// file under the open handle; Windows refuses while the handle stays open, and the save
// then reports it and leaves the old record whole.
TEST_F(TerminSpeicherTest, SpeichernWaehrendEinAndererDieDateiOffenHat) {
    Ablegen(speicher, Tag_Mit({"alt"}), name);
    const auto fremd = dateien.oeffnen(name);
    ASSERT_TRUE(fremd.has_value());
    uhr.vorstellen(std::chrono::seconds(4));
    Ablegen(speicher, Tag_Mit({"neu"}), name);
    const bool ersetzt = speicher.DateiFehler() == 0;
    if (!ersetzt) {
        EXPECT_EQ(speicher.DateiFehler(), code::Erstellen);
    }
    // The other handle still reads a whole record, the old one.
    TerminTag_Bytes alt{};
    EXPECT_TRUE(dateien.lesen(*fremd, alt.data(), alt.size()));
    EXPECT_EQ(Dekodieren_TerminTag(alt).Termine[0].Beschreibung.Text(), "alt");
    EXPECT_TRUE(dateien.schliessen(*fremd));

    TTerminTag t;
    speicher.TerminTag_Lesen(t, name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
    EXPECT_EQ(t.Termine[0].Beschreibung.Text(), ersetzt ? "neu" : "alt");
    EXPECT_TRUE(TempReste(name).empty());
    // Once the other handle is closed, the save goes through.
    Ablegen(speicher, Tag_Mit({"neu"}), name);
    EXPECT_EQ(speicher.DateiFehler(), 0);
#ifndef _WIN32
    // A local folder replaces an open file; an SMB share refuses, as Windows does.
    const char* art = std::getenv("WOCHORA_ORDNER_ART");
    if (!art || std::string(art) != "smb") {
        EXPECT_TRUE(ersetzt);
    }
#endif
}

} // namespace
