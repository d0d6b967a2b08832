// wochora-kalender drucken, the program itself started without a display: the week as a PDF
// file whose text, read back, is the week window's.

#include "TerminSpeicher.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

using namespace dateistrg;

namespace {

// Wraps the text in single quotes for the shell; each quote inside becomes '\'' (close, escaped
// quote, reopen), so "it's" turns into 'it'\''s' and reaches the program as one unchanged word.
std::string Zitiert(const std::string& s) {
    std::string z = "'";
    for (char c : s) z += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return z + "'";
}

// code stays -1 when popen fails or the command does not exit normally.
struct Ende {
    int code = -1;
    std::string aus; // stdout and stderr together
};

// Runs a command line in a shell with no display, no platform chosen, and no terminal input.
Ende Ausfuehren(const std::string& befehl) {
    // Unsetting the display variables makes the printing run as if headless; timeout bounds a hang
    // to 60 seconds, and 2>&1 puts stderr into the same pipe, so aus holds both streams in arrival
    // order.
    const std::string ganz = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 " + befehl +
                             " </dev/null 2>&1";
    Ende e;
    FILE* f = ::popen(ganz.c_str(), "r");
    if (!f) return e;
    std::array<char, 4096> puffer{};
    std::size_t n;
    while ((n = std::fread(puffer.data(), 1, puffer.size(), f)) > 0) e.aus.append(puffer.data(), n);
    const int status = ::pclose(f);
    // A command killed by a signal has no exit status and is reported as -1.
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

Ende Drucken(const std::vector<std::string>& argumente) {
    // Every argument is quoted on its own, so a temporary path with blanks stays one argument.
    std::string befehl = Zitiert(WOCHORA_KALENDER) + " drucken";
    for (const auto& a : argumente) befehl += " " + Zitiert(a);
    return Ausfuehren(befehl);
}

std::string Pdf_Text(const std::string& datei) {
    // "-" sends the extracted text to stdout; -layout keeps the page's reading order, which the
    // ordered search in the first test relies on.
    const Ende e = Ausfuehren("pdftotext -layout " + Zitiert(datei) + " -");
    EXPECT_EQ(e.code, 0) << "pdftotext: " << e.aus;
    return e.aus;
}

// Slots are filled from index 0 in the given order; each appointment runs from von:00 to bis:15,
// so {"Zahnarzt", 8, 9} prints as 08:00 Uhr and 09:15 Uhr.
TTerminTag Tag(std::initializer_list<std::tuple<const char*, int, int>> termine) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    int k = 0;
    for (auto [text, von, bis] : termine) {
        auto& t = tag.Termine[k++];
        t.Beschreibung.Setzen(text);
        t.Anfang_Stunde = static_cast<std::uint8_t>(von);
        t.Anfang_Minute = 0;
        t.Ende_Stunde = static_cast<std::uint8_t>(bis);
        t.Ende_Minute = 15;
    }
    return tag;
}

class KalenderDrucken : public ::testing::Test {
protected:
    void Schreiben(Datum d, const TTerminTag& tag) {
        testhilfe::AufzeichnenderMelder m;
        testhilfe::Ablegen(TerminSpeicher({plattform::systemDateisystem(), uhr, m}), tag, TerminDateiName(d));
    }
    testhilfe::TempOrdner temp;
    plattform::TestUhr uhr{plattform::lokal(2003, 3, 1, 12)};
};

TEST_F(KalenderDrucken, WocheAlsPdfOhneAnzeige) {
    // The literal is split after \xFC because a hex escape would otherwise take the following hex
    // digit 'c' as well.
    Schreiben(MachDatum(2003, 3, 10), Tag({{"Fr\xFChst\xFC" "ck", 7, 8}}));
    Schreiben(MachDatum(2003, 3, 14), Tag({{"Zahnarzt", 8, 9}, {"Einkauf", 17, 18}}));
    // 17 March is the Monday after the printed week (10 to 16 March), so this appointment must not
    // appear.
    Schreiben(MachDatum(2003, 3, 17), Tag({{"n\xE4" "chste Woche", 9, 10}}));
    const std::string pdf = temp.pfad() + "/woche.pdf";
    const Ende e = Drucken({"--ordner", temp.pfad(), "--woche", "12.03.2003", pdf});
    ASSERT_EQ(e.code, 0) << e.aus;
    EXPECT_EQ(e.aus, "");

    const std::string text = Pdf_Text(pdf);
    std::size_t stelle = 0;
    // Each part is searched from where the previous one was found, so the parts must occur in this
    // order.
    for (const char* teil : {"Montag, 10. März 2003", "07:00 Uhr", "08:15 Uhr", "Frühstück", "Dienstag, 11. März 2003",
                             "Mittwoch, 12. März 2003", "Donnerstag, 13. März 2003", "Freitag, 14. März 2003",
                             "08:00 Uhr", "09:15 Uhr", "Zahnarzt", "17:00 Uhr", "18:15 Uhr", "Einkauf",
                             "Samstag, 15. März 2003", "Sonntag, 16. März 2003"}) {
        const std::size_t gefunden = text.find(teil, stelle);
        ASSERT_NE(gefunden, std::string::npos) << "„" << teil << "“ fehlt in:\n" << text;
        stelle = gefunden;
    }
    EXPECT_EQ(text.find("nächste Woche"), std::string::npos);
}

// What the file replaces is the name, never what a link there points to.
TEST_F(KalenderDrucken, ErsetztEinenLinkStattIhmZuFolgen) {
    // woche.pdf starts as a symlink to fremd.txt; printing must leave fremd.txt byte for byte as
    // it was.
    const std::string ziel = temp.pfad() + "/fremd.txt", pdf = temp.pfad() + "/woche.pdf";
    testhilfe::DateiSchreiben(ziel, {'f', 'r', 'e', 'm', 'd'});
    std::filesystem::create_symlink(ziel, pdf);
    const Ende e = Drucken({"--ordner", temp.pfad(), "--woche", "12.03.2003", pdf});
    ASSERT_EQ(e.code, 0) << e.aus;
    EXPECT_FALSE(std::filesystem::is_symlink(pdf));
    EXPECT_EQ(testhilfe::DateiBytes(ziel), (std::vector<unsigned char>{'f', 'r', 'e', 'm', 'd'}));
    EXPECT_NE(Pdf_Text(pdf).find("Montag, 10. März 2003"), std::string::npos);
}

TEST_F(KalenderDrucken, FalscheAufrufeUndUnlesbareTageSchreibenNichts) {
    const std::string o = temp.pfad(), pdf = temp.pfad() + "/woche.pdf";
    struct Fall {
        std::vector<std::string> argumente;
        int code;
        std::string meldung;
    };
    // Usage errors end with code 2; a PDF that cannot be written ends with code 1.
    const Fall faelle[] = {
        {{"--ordner", o, pdf}, 2, "drucken braucht --woche TT.MM.JJJJ."},
        {{"--ordner", o, "--woche", "31.02.2003", pdf}, 2, "„31.02.2003“ ist kein gültiges Datum (TT.MM.JJJJ)."},
        {{"--ordner", o, "--woche", "12.03.2003"}, 2, "drucken braucht eine PDF-Datei."},
        {{"--ordner", o, "--woche", "12.03.2003", pdf, "noch.pdf"}, 2, "Zu viele Angaben: „noch.pdf“."},
        {{"--ordner", o + "/fehlt", "--woche", "12.03.2003", pdf}, 2, "„" + o + "/fehlt“ gibt es nicht"},
        {{"--ordner", o, "--woche", "12.03.2003", o + "/fehlt/woche.pdf"}, 1,
         "Die Datei „" + o + "/fehlt/woche.pdf“ lässt sich nicht schreiben!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung);
        const Ende e = Drucken(f.argumente);
        EXPECT_EQ(e.code, f.code) << e.aus;
        EXPECT_NE(e.aus.find(f.meldung), std::string::npos) << e.aus;
        // Checked for every case: a failed call leaves no PDF behind.
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
    // A day cut short would print as an empty day: nothing is printed.
    testhilfe::DateiSchreiben(TerminDateiName(MachDatum(2003, 3, 13)), {1, 2, 3});
    const Ende e = Drucken({"--ordner", o, "--woche", "12.03.2003", pdf});
    EXPECT_EQ(e.code, 1) << e.aus;
    EXPECT_NE(e.aus.find("Die Woche wurde nicht gedruckt."), std::string::npos) << e.aus;
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // Only the .dat day files may remain: the failed run must not leave a partly written file in
    // the folder.
    for (const auto& eintrag : std::filesystem::directory_iterator(o))
        EXPECT_EQ(eintrag.path().extension(), ".dat") << "liegen geblieben: " << eintrag.path();

    const Ende hilfe = Drucken({"--help"});
    EXPECT_EQ(hilfe.code, 0);
    // rfind(…, 0) == 0 tests that the help text begins with the usage line.
    EXPECT_EQ(hilfe.aus.rfind("Aufruf: wochora-kalender drucken", 0), 0u) << hilfe.aus;
}

} // namespace
