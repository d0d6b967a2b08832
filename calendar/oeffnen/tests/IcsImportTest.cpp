// The window that opens a calendar file: a user reads what would be entered and what not,
// presses Enter on "Importieren", and finds the appointments in the day files; on day files
// that the store made in a folder of the test's own, with the clock on 5 March 2026.
#include "IcsImport_Unit.h"
#include "Oeffnen.h"
#include "QtTesthilfe.h"
#include "Tagesregeln.h"
#include "Testhilfe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class IcsImport : public ::testing::Test {
protected:
    void SetUp() override {
        testhilfe::Qt_App();
        testhilfe::Zeitzone("Europe/Berlin");
        dateistrg::TTerminTag tag;
        dateistrg::TerminTag_Leeren(tag);
        dateistrg::Termin_Eintragen(tag, 0, "Besprechung", 10, 0, 11, 0);
        ASSERT_EQ(testhilfe::Ablegen(speicher, tag, Datei("10. 03. 26.dat")), dateistrg::Aenderung::Gespeichert);
    }
    std::string Datei(const std::string& name) { return temp.pfad() + "/" + name; }
    // The folder's files, without the lock file that every save leaves behind.
    std::vector<std::string> Namen() {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(temp.pfad()))
            if (e.path().filename() != plattform::Sperrdatei_Name("")) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    template <class W> W* Teil(QWidget& f, const char* name) {
        W* w = f.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    testhilfe::TempOrdner temp;
    plattform::TestUhr uhr{plattform::lokal(2026, 3, 5, 12, 0)};
    testhilfe::AufzeichnenderMelder melder;
    dateistrg::Umgebung umgebung{plattform::systemDateisystem(), uhr, melder};
    dateistrg::TerminSpeicher speicher{umgebung};
    const std::string fixture = OEFFNEN_FIXTURES "/einladung.ics";
};

TEST_F(IcsImport, ZeigtVorherWasEingetragenWirdUndImportiertMitEnter) {
    const auto vorher = Namen();
    TIcsImport_Fenster f({plattform::systemDateisystem(), uhr, temp.pfad(), fixture});
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();

    // The trial wrote nothing.
    EXPECT_EQ(Namen(), vorher);
    EXPECT_EQ(Teil<QLabel>(f, "Datei_Label")->text().toStdString(),
              "Aus „einladung.ics“ in den Arbeitsordner „" + temp.pfad() + "“ eintragen:");
    EXPECT_EQ(Teil<QLabel>(f, "Zusammenfassung_Label")->text().toStdString(),
              "Die Datei enthält im Zeitraum 05.03.2026 bis 05.03.2027 3 Termine vom 10.03.2026 bis 15.04.2026 "
              "und 1 Geburtstag.\n"
              "Einzutragen: 2 Termine und 1 Geburtstag; 0 schon vorhanden, 3 übersprungen.");
    const std::string bericht = Teil<QPlainTextEdit>(f, "Bericht_Memo")->toPlainText().toStdString();
    EXPECT_NE(bericht.find("Übersprungen: 1 Ereignis außerhalb des Zeitraums"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("„Wandertag“"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("„Chorprobe“ am 10.03.2026 um 10:00 Uhr: Zu diesem Zeitpunkt beginnt bereits ein Termin!"),
              std::string::npos)
        << bericht;
    auto* importieren = Teil<QPushButton>(f, "Importieren_Button");
    auto* abbrechen = Teil<QPushButton>(f, "Abbrechen_Button");
    EXPECT_EQ(f.Ergebnis(), TIcsImport_Fenster::NichtImportiert);

    // The user's Enter goes to the focused "Importieren".
    ASSERT_EQ(testhilfe::Fokus(), importieren);
    testhilfe::Tasten(QStringLiteral("\n"));
    EXPECT_EQ(f.Ergebnis(), 1);
    EXPECT_EQ(Teil<QLabel>(f, "Zusammenfassung_Label")->text().toStdString(),
              "2 Termine und 1 Geburtstag eingetragen, 0 schon vorhanden, 3 übersprungen.");
    EXPECT_EQ(Teil<QPlainTextEdit>(f, "Bericht_Memo")->toPlainText().toStdString(), bericht);
    EXPECT_FALSE(importieren->isVisible());
    EXPECT_EQ(abbrechen->text(), QStringLiteral("&Schließen"));
    EXPECT_EQ(Namen(), (std::vector<std::string>{"10. 03. 26.dat", "12. 03.dat", "15. 04. 26.dat"}));
    dateistrg::TTerminTag tag;
    speicher.TerminTag_Lesen(tag, Datei("10. 03. 26.dat"));
    ASSERT_EQ(speicher.DateiFehler(), 0);
    const auto zeilen = dateistrg::TerminZeilen(tag);
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[1].Termin, "Elternabend");

    // Enter once more closes the window; the import is not repeated.
    ASSERT_EQ(testhilfe::Fokus(), abbrechen);
    testhilfe::Tasten(QStringLiteral("\n"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Ergebnis(), 1);
}

TEST_F(IcsImport, AbbrechenUndKeinKalender) {
    {
        TIcsImport_Fenster f({plattform::systemDateisystem(), uhr, temp.pfad(), fixture});
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        testhilfe::Tasten(QStringLiteral("!"));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Ergebnis(), TIcsImport_Fenster::NichtImportiert);
        EXPECT_EQ(Namen(), std::vector<std::string>{"10. 03. 26.dat"});
    }
    // A file that is no calendar: only why, and "Schließen".
    const std::string kein = Datei("kein.ics");
    testhilfe::DateiSchreiben(kein, {'h', 'a', 'l', 'l', 'o', '\n'});
    TIcsImport_Fenster f({plattform::systemDateisystem(), uhr, temp.pfad(), kein});
    EXPECT_EQ(Teil<QLabel>(f, "Zusammenfassung_Label")->text().toStdString(),
              "„" + kein + "“ ist keine iCalendar-Datei; nichts eingetragen.");
    EXPECT_FALSE(Teil<QPushButton>(f, "Importieren_Button")->isEnabled());
    EXPECT_EQ(Teil<QPushButton>(f, "Abbrechen_Button")->text(), QStringLiteral("&Schließen"));
    EXPECT_EQ(f.Ergebnis(), 2);
}

// Which calls get the window: the command oeffnen, wherever the options stand; a folder that
// happens to be named so is no command, and --help stays the command line's.
TEST(Oeffnen, WelcherAufrufDasFensterBekommt) {
    struct Fall {
        std::vector<std::string> argumente;
        bool fenster;
    };
    const Fall faelle[] = {
        {{"oeffnen", "a.ics"}, true},
        {{"--ordner", "/o", "oeffnen", "a.ics"}, true},
        {{"--ordner=/o", "oeffnen", "a.ics"}, true},
        {{"--ordner", "oeffnen", "import", "a.ics"}, false},
        {{"import", "oeffnen"}, false},
        {{"oeffnen", "--help"}, false},
        {{"--version", "oeffnen"}, false},
        {{}, false},
    };
    for (const auto& f : faelle) {
        std::vector<std::string> alle{"wochora-kalender"};
        alle.insert(alle.end(), f.argumente.begin(), f.argumente.end());
        std::vector<char*> argv;
        for (auto& a : alle)
            argv.push_back(a.data());
        EXPECT_EQ(kalender::Oeffnen_Aufruf(static_cast<int>(argv.size()), argv.data()), f.fenster)
            << (f.argumente.empty() ? "" : f.argumente[0]);
    }
}

} // namespace
