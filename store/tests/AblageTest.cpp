#include "Ablage.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

using namespace dateistrg;
using namespace testhilfe;
using plattform::Schritt;
namespace fs = std::filesystem;

namespace {

// Every file of the current folder with its content, temporary ones included.
std::map<std::string, std::string> Ordnerinhalt() {
    std::map<std::string, std::string> inhalt;
    for (const auto& e : fs::directory_iterator(".")) {
        std::ifstream ein(e.path(), std::ios::binary);
        std::ostringstream s;
        s << ein.rdbuf();
        inhalt[e.path().filename().string()] = s.str();
    }
    return inhalt;
}

class AblageTest : public ::testing::Test {
protected:
    TempOrdner ordner;
    plattform::FehlerDateisystem dateien;
};

// A batch puts each file in place or leaves no trace of it; what failed is said per file, in
// the batch's order, and only the files in place count as written.
TEST_F(AblageTest, StapelLegtJedeDateiHinOderLaesstNichtsZurueck) {
    struct Fall {
        const char* name;
        std::optional<Schritt> fehler;
        int nterAufruf;
        std::vector<bool> hingelegt; // a.ics, b.ics, c.ics
    };
    const Fall faelle[] = {
        {"alles gelingt", std::nullopt, 0, {true, true, true}},
        {"die zweite lässt sich nicht hinlegen", Schritt::Hinlegen, 2, {true, false, true}},
        {"nichts lässt sich sichern", Schritt::Sichern, 1, {false, false, false}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const auto& e : fs::directory_iterator("."))
            fs::remove(e.path());
        dateien.zuruecksetzen();
        if (f.fehler) dateien.scheitern(*f.fehler, f.nterAufruf);
        std::vector<int> ergebnis;
        {
            Ablage ablage(dateien, Ablage::Rechte::Privat);
            for (const char* name : {"a.ics", "b.ics", "c.ics"})
                ASSERT_TRUE(ablage.Vormerken(name, std::string("Text von ") + name));
            ergebnis = ablage.Abschliessen();
        }
        ASSERT_EQ(ergebnis.size(), 3u);
        std::map<std::string, std::string> erwartet;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string name = std::string(1, static_cast<char>('a' + k)) + ".ics";
            EXPECT_EQ(ergebnis[k] == 0, f.hingelegt[k]) << name;
            if (f.hingelegt[k]) erwartet[name] = "Text von " + name;
        }
        EXPECT_EQ(Ordnerinhalt(), erwartet);
        EXPECT_EQ(dateien.offeneDateien(), 0u);
    }
}

// A file of the batch's name that another program put there meanwhile is never replaced.
TEST_F(AblageTest, StapelLaesstEineInzwischenGekommeneDateiStehen) {
    Ablage ablage(dateien, Ablage::Rechte::Privat);
    ASSERT_TRUE(ablage.Vormerken("termin.ics", "unser Text"));
    ASSERT_TRUE(ablage.Vormerken("anderer.ics", "auch unserer"));
    std::ofstream("termin.ics", std::ios::binary) << "vom Handy";
    const std::vector<int> ergebnis = ablage.Abschliessen();
    ASSERT_EQ(ergebnis.size(), 2u);
    EXPECT_NE(ergebnis[0], 0);
    EXPECT_EQ(ergebnis[1], 0);
    EXPECT_EQ(Ordnerinhalt(), (std::map<std::string, std::string>{{"anderer.ics", "auch unserer"},
                                                                   {"termin.ics", "vom Handy"}}));
}

// A file that cannot even be written is refused at once and is not part of the batch; a batch
// never finished leaves no temporary file.
TEST_F(AblageTest, UngeschriebenesUndUnfertigesHinterlassenNichts) {
    {
        Ablage ablage(dateien, Ablage::Rechte::Privat);
        dateien.scheitern(Schritt::Schreiben);
        EXPECT_FALSE(ablage.Vormerken("voll.ics", "passt nicht"));
        ASSERT_TRUE(ablage.Vormerken("passt.ics", "passt"));
        EXPECT_EQ(ablage.Abschliessen(), std::vector<int>{0});
        ASSERT_TRUE(ablage.Vormerken("liegen.ics", "nie fertig"));
    }
    EXPECT_EQ(Ordnerinhalt(), (std::map<std::string, std::string>{{"passt.ics", "passt"}}));
    EXPECT_EQ(dateien.offeneDateien(), 0u);
}

// The temporary names are read by other computers' programs and by earlier versions (whose
// leftovers they clear): their form stays as it is.
TEST(TempName, FormBleibt) {
    EXPECT_EQ(TempName("ordner/02. 07. 03.dat", "PC Küche", 42, "00000000000000ab7"),
              "ordner/.02. 07. 03.dat~wochora~PC_K__che~42~00000000000000ab7.tmp");
    EXPECT_EQ(TempName("C:\\Daten\\x.ics", "pc-1", 7, "e"), "C:\\Daten\\.x.ics~wochora~pc-1~7~e.tmp");
    EXPECT_EQ(TempName("x.ics", "", 1, "e"), "." + std::string("x.ics~wochora~_~1~e.tmp"));
    EXPECT_TRUE(TempName("a/b.ics", "pc", 9, "z").starts_with(TempPraefix("a/b.ics", "pc")));
    const std::string eins = Eindeutiger_Teil(), zwei = Eindeutiger_Teil();
    EXPECT_NE(eins, zwei);
    for (const std::string& e : {eins, zwei}) {
        ASSERT_GT(e.size(), 16u) << e;
        EXPECT_EQ(e.find_first_not_of("0123456789abcdef"), std::string::npos) << e;
    }
    EXPECT_EQ(eins.substr(0, 16), zwei.substr(0, 16));
}

} // namespace
