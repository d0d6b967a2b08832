#include "QtTesthilfe.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "Vorlesen.h"
#include "Wochora_Unit.h"
#include "ui_GeheZu_Unit.h"
#include "ui_Info_Unit.h"
#include "ui_TerminBearbeiten_Unit.h"
#include "ui_Wochora_Unit.h"

#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#ifndef _WIN32
#include <QProcess>
#endif
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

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
        t.Ende_Minute = 0;
    }
    return tag;
}

#ifndef _WIN32
// The text of a PDF file as pdftotext reads it, page by page in reading order. Linux only:
// the Windows tests run under wine without it, and a static QProcess there would bring the
// shell's start function into a test program.
std::string Pdf_Text(const std::string& datei) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(datei), QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        ADD_FAILURE() << "pdftotext liest „" << datei << "“ nicht: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}
#endif

// Paints the week into a PDF file of the test instead of asking the user where to.
class PdfDrucker final : public planer::Drucker {
public:
    explicit PdfDrucker(std::string d) : datei(std::move(d)) {}
    std::string Drucken(QWidget* f, const planer::Druckwoche& woche) override {
        ++aufrufe;
        fenster = f;
        return planer::Woche_Als_Pdf(woche, QString::fromStdString(datei));
    }
    std::string datei;
    int aufrufe = 0;
    QWidget* fenster = nullptr;
};

class WochoraFenster : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
        ProgrammSchreiben("Rozova.exe");
        ProgrammSchreiben("Festora.exe");
    }
    void Schreiben(Datum d, const TTerminTag& tag) {
        AufzeichnenderMelder m;
        Ablegen(TerminSpeicher({dateien, uhr, m}), tag, TerminDateiName(d));
    }
    std::unique_ptr<Wochora_Programm> Starten() {
        auto p = std::make_unique<Wochora_Programm>(Dienste{dateien, uhr, starter, dialoge});
        Aktiv_Zeigen(&p->fenster);
        return p;
    }
    // After a dialog the desktop makes the window active again, and the focus comes back to
    // where it was; offscreen the test does what the desktop does.
    static void Zurueck(Wochora_Programm& p) { Aktiv_Zeigen(&p.fenster); }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 3, 16, 12)}; // Sunday: the week of Monday 10 March
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    TestDialoge dialoge;
};

TEST_F(WochoraFenster, ZeigtDieWocheUndBlaettert) {
    Schreiben(MachDatum(2003, 3, 12), Tag({{"Zahnarzt", 8, 9}, {"Mittag", 12, 13}}));
    Schreiben(MachDatum(2003, 3, 19), Tag({{"Sport", 18, 19}}));
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(p->fenster.size(), QSize(617, 531));
    EXPECT_EQ(p->fenster.windowTitle(), "Wochora");
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 10. März 2003");
    EXPECT_EQ(ui.Sonntag_Label->text(), "Sonntag, 16. März 2003");
    EXPECT_TRUE(dialoge.protokoll.empty());
    EXPECT_TRUE(ui.Rozova_Button->isEnabled());
    ASSERT_EQ(ui.Mi_Termine_ListView->topLevelItemCount(), 2);
    EXPECT_EQ(Zeile(ui.Mi_Termine_ListView, 0), (QStringList{"08:00 Uhr", "09:00 Uhr", "Zahnarzt"}));
    EXPECT_EQ(ui.Mi_Termine_ListView->headerItem()->text(2), "Termin");
    EXPECT_EQ(ui.Mi_Termine_ListView->columnWidth(2), 157);

    QTest::mouseClick(ui.NextWeek_Button, Qt::LeftButton);
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 17. März 2003");
    EXPECT_EQ(ui.Mi_Termine_ListView->topLevelItemCount(), 1);
    EXPECT_EQ(Zeile(ui.Mi_Termine_ListView, 0)[2], "Sport");
    Zugriffstaste(&p->fenster, Qt::Key_V); // "&Vorherige Woche"
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 10. März 2003");
    EXPECT_EQ(ui.Mi_Termine_ListView->topLevelItemCount(), 2);
}

TEST_F(WochoraFenster, FehlendeKomponentenInIhrerReihenfolge) {
    std::filesystem::remove("Rozova.exe");
    std::filesystem::remove("Festora.exe");
    std::filesystem::create_directory("Rozova.exe"); // a folder does not count
    auto p = Starten();
    EXPECT_EQ(dialoge.protokoll, (std::vector<TestDialoge::Eintrag>{
                                     {"Fehler", "Die Komponente 'Rozova.exe' wurde nicht gefunden!"},
                                     {"Fehler", "Die Komponente 'Festora.exe' wurde nicht gefunden!"}}));
    EXPECT_FALSE(p->fenster.Ui().Rozova_Button->isEnabled());
    EXPECT_FALSE(p->fenster.Ui().Geburtstage_Button->isEnabled());
    EXPECT_EQ(p->fenster.Ui().Montag_Label->text(), "Montag, 10. März 2003");
}

// A file of the working folder that this system cannot run, or that others may have
// changed, is no component: the button would start nothing, or someone else's program.
TEST_F(WochoraFenster, KomponenteImArbeitsordnerNurWennSieStartenDarf) {
    FremdesProgrammSchreiben("Rozova.exe");
#ifndef _WIN32
    std::filesystem::permissions("Festora.exe", std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::add);
#else
    DateiSchreiben("Festora.exe", {});
#endif
    auto p = Starten();
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Fehler", "Die Komponente 'Rozova.exe' wurde nicht gefunden!"},
                                                 {"Fehler", "Die Komponente 'Festora.exe' wurde nicht gefunden!"}}));
    EXPECT_FALSE(p->fenster.Ui().Rozova_Button->isEnabled());
    EXPECT_FALSE(p->fenster.Ui().Geburtstage_Button->isEnabled());
}

// Installed, the siblings lie beside the program, not in the user's working folder.
TEST_F(WochoraFenster, KomponentenNebenDemProgrammGenuegen) {
    std::filesystem::create_directory("programme");
    std::filesystem::rename("Rozova.exe", "programme/Rozova.exe");
    std::filesystem::rename("Festora.exe", "programme/Festora.exe");
    FremdesProgrammSchreiben("Festora.exe"); // what lies in the working folder does not matter
    Wochora_Programm p(Dienste{dateien, uhr, starter, dialoge, "programme/"});
    Aktiv_Zeigen(&p.fenster);
    EXPECT_TRUE(dialoge.protokoll.empty());
    EXPECT_TRUE(p.fenster.Ui().Rozova_Button->isEnabled());
    EXPECT_TRUE(p.fenster.Ui().Geburtstage_Button->isEnabled());
    QTest::mouseClick(p.fenster.Ui().Rozova_Button, Qt::LeftButton);
    ASSERT_EQ(starter.aufrufe.size(), 1u);
    EXPECT_EQ(starter.aufrufe[0].datei, "Rozova.exe"); // the starter looks it up by the same rule
}

TEST_F(WochoraFenster, ProgrammeUndLinksGehenNurAnDenStarter) {
    auto p = Starten();
    QTest::mouseClick(p->fenster.Ui().Rozova_Button, Qt::LeftButton);
    QTest::mouseClick(p->fenster.Ui().Geburtstage_Button, Qt::LeftButton);
    Im_Naechsten_Modal([&](QWidget*) {
        QTest::mouseClick(p->info.Ui().Homepage_Label, Qt::LeftButton);
        QTest::mouseClick(p->info.Ui().Mail_Label, Qt::LeftButton);
        QTest::keyClick(&p->info, Qt::Key_Escape);
    });
    QTest::mouseClick(p->fenster.Ui().Info_Button, Qt::LeftButton);
    std::vector<std::string> dateien_;
    for (const auto& a : starter.aufrufe) dateien_.push_back(a.datei);
    // The links are there where the build names the maker's addresses.
    std::vector<std::string> erwartet{"Rozova.exe", "Festora.exe"};
    const Info_Adressen adressen = Hersteller_Adressen();
    if (!adressen.homepage.isEmpty()) erwartet.push_back("http://" + adressen.homepage.toStdString());
    if (!adressen.mail.isEmpty()) erwartet.push_back("mailto:" + adressen.mail.toStdString());
    EXPECT_EQ(dateien_, erwartet);
}

TEST_F(WochoraFenster, GeheZuAbgebrochenLaedtNeuUndUngueltigesDatumBleibtOffen) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    Schreiben(MachDatum(2003, 3, 11), Tag({{"von Lunox gesehen", 9, 10}}));
    Im_Naechsten_Modal([&](QWidget* w) {
        EXPECT_EQ(p->geheZu.Ui().Tag_ComboBox->currentText(), "16");
        EXPECT_EQ(p->geheZu.Ui().Monat_ComboBox->currentText(), "März");
        EXPECT_EQ(p->geheZu.Ui().Jahr_Edit->text(), "2003");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(ui.GeheZu_Button, Qt::LeftButton);
    EXPECT_EQ(ui.Di_Termine_ListView->topLevelItemCount(), 1);
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 10. März 2003");

    Im_Naechsten_Modal([&](QWidget*) {
        auto& g = p->geheZu.Ui();
        g.Tag_ComboBox->setCurrentIndex(30);
        g.Monat_ComboBox->setCurrentIndex(3);
        QTest::mouseClick(g.OK_Button, Qt::LeftButton);
        EXPECT_TRUE(p->geheZu.isVisible());
        EXPECT_EQ(g.Tag_ComboBox->currentText(), "31");
        g.Tag_ComboBox->setCurrentIndex(28);
        g.Monat_ComboBox->setCurrentIndex(1);
        g.Jahr_Edit->setText("2004");
        QTest::mouseClick(g.OK_Button, Qt::LeftButton);
    });
    QTest::mouseClick(ui.GeheZu_Button, Qt::LeftButton);
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Programmfehler", "'31.4.2003' ist kein gültiges Datum."}}));
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 23. Februar 2004");
}

TEST_F(WochoraFenster, SchliessenFragtUndNeinLaesstDasFensterOffen) {
    auto p = Starten();
    dialoge.antworten = {false};
    QTest::mouseClick(p->fenster.Ui().Ende_Button, Qt::LeftButton);
    EXPECT_TRUE(p->fenster.isVisible());
    p->fenster.close(); // the close box takes the same way
    EXPECT_TRUE(p->fenster.isVisible());
    dialoge.antworten = {true};
    Zugriffstaste(&p->fenster, Qt::Key_E);
    EXPECT_FALSE(p->fenster.isVisible());
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>(3, "Möchten Sie den Wochora wirklich beenden?"));
}

TEST_F(WochoraFenster, NeuerTerminUeberMenueUndDialog) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"acht", 8, 9}, {"neun", 9, 10}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Di_Termine_ListView;
    p->fenster.PopupMenuPopup(1);
    EXPECT_TRUE(p->fenster.NeuTermin_MenuItem->isEnabled());
    EXPECT_FALSE(p->fenster.TerminBearbeiten_MenuItem->isEnabled());
    EXPECT_FALSE(p->fenster.TerminLoeschen_MenuItem->isEnabled());

    bool abgelehntOffen = false;
    Im_Naechsten_Modal([&](QWidget*) {
        auto& e = p->editor.Ui();
        EXPECT_EQ(p->editor.windowTitle(), "Termin erstellen");
        EXPECT_EQ(e.Wochentag_Label->text(), "Dienstag, 11. März 2003");
        EXPECT_FALSE(e.OK_Button->isEnabled());
        Tippen(e.Beschreibung_Edit, "Frühstück für 5 €");
        EXPECT_TRUE(e.OK_Button->isEnabled());
        // Both fields at their preset 00:00: rejected, the dialog stays with its fields.
        QTest::mouseClick(e.OK_Button, Qt::LeftButton);
        abgelehntOffen = p->editor.isVisible() && e.Beschreibung_Edit->text() == "Frühstück für 5 €";
        // As a user goes on: back from OK with Shift+Tab into the start time, type, Tab, type,
        // Enter.
        ASSERT_EQ(Fokus(), e.OK_Button);
        QTest::keyClick(Fokus(), Qt::Key_Backtab);
        QTest::keyClick(Fokus(), Qt::Key_Backtab);
        ASSERT_EQ(Fokus(), e.Anfang_MaskEdit);
        Tasten("0700\t0730\n");
    });
    p->fenster.NeuTermin_MenuItem->trigger();
    EXPECT_TRUE(abgelehntOffen);
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Ein Termin muss mindestens 1 Minute dauern!"});
    ASSERT_EQ(liste->topLevelItemCount(), 3);
    EXPECT_EQ(Zeile(liste, 0), (QStringList{"07:00 Uhr", "07:30 Uhr", "Frühstück für 5 €"}));
    EXPECT_EQ(Zeile(liste, 2)[2], "neun");

    // The day file holds the appointment byte for byte, with a matching stamp.
    AufzeichnenderMelder m;
    TTerminTag datei;
    TerminSpeicher({dateien, uhr, m}).TerminTag_Lesen(datei, "11. 03. 03.dat");
    EXPECT_TRUE(m.meldungen.empty());
    EXPECT_EQ(datei.Termine[0].Beschreibung.Text(), "Fr\xFChst\xFC" "ck f\xFCr 5 \x80");
}

TEST_F(WochoraFenster, BearbeitenPerDoppelklickUndAbbrechenSchreibtNichts) {
    Schreiben(MachDatum(2003, 3, 10), Tag({{"a", 8, 9}, {"b", 10, 11}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Mo_Termine_ListView;
    const auto vorher = DateiBytes("10. 03. 03.dat");

    // Double click on an empty list: nothing.
    bool geoeffnet = false;
    p->fenster.Termine_ListViewDblClick(2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    Im_Naechsten_Modal([&](QWidget* w) {
        geoeffnet = true;
        auto& e = p->editor.Ui();
        EXPECT_EQ(p->editor.windowTitle(), "Termin bearbeiten");
        EXPECT_EQ(e.Beschreibung_Edit->text(), "b");
        EXPECT_EQ(e.Anfang_MaskEdit->Text(), "10:00 Uhr");
        QTest::keyClicks(e.Beschreibung_Edit, "xyz");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    const QRect r = liste->visualItemRect(liste->topLevelItem(1));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(geoeffnet);
    EXPECT_EQ(Zeile(liste, 1)[2], "b");
    EXPECT_EQ(DateiBytes("10. 03. 03.dat"), vorher);

    // Unchanged times of its own slot pass.
    Im_Naechsten_Modal([&](QWidget*) {
        p->editor.Ui().Beschreibung_Edit->setText("b2");
        QTest::mouseClick(p->editor.Ui().OK_Button, Qt::LeftButton);
    });
    p->fenster.PopupMenuPopup(0);
    p->fenster.TerminBearbeiten_MenuItem->trigger();
    EXPECT_EQ(Zeile(liste, 1)[2], "b2");
    EXPECT_TRUE(dialoge.protokoll.empty());
}

TEST_F(WochoraFenster, LoeschenMitJaUndNein) {
    Schreiben(MachDatum(2003, 3, 10), Tag({{"einzig", 8, 9}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Mo_Termine_ListView;
    liste->setCurrentItem(liste->topLevelItem(0));
    p->fenster.PopupMenuPopup(0);
    EXPECT_TRUE(p->fenster.TerminLoeschen_MenuItem->isEnabled());
    dialoge.antworten = {false};
    p->fenster.TerminLoeschen_MenuItem->trigger();
    EXPECT_EQ(liste->topLevelItemCount(), 1);
    EXPECT_TRUE(std::filesystem::exists("10. 03. 03.dat"));
    dialoge.antworten = {true};
    p->fenster.TerminLoeschen_MenuItem->trigger();
    EXPECT_EQ(liste->topLevelItemCount(), 0);
    EXPECT_FALSE(std::filesystem::exists("10. 03. 03.dat"));
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>(2, "Möchten Sie den markierten Termin wirklich löschen?"));
}

// The menu's commands from the keyboard, on the day list that has the focus: each key opens
// what its entry opens, for that day, and does nothing where the entry is greyed.
TEST_F(WochoraFenster, TastenDerTageslisteWieIhrMenue) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"acht", 8, 9}, {"neun", 9, 10}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Di_Termine_ListView;
    ASSERT_TRUE(Tab_Bis(liste));

    // Insert and Ctrl+N: the new appointment's dialog for Tuesday.
    for (const auto& [taste, mod] : {std::pair{Qt::Key_Insert, Qt::KeyboardModifiers{}},
                                     std::pair{Qt::Key_N, Qt::KeyboardModifiers{Qt::ControlModifier}}}) {
        bool gesehen = false;
        Im_Naechsten_Modal([&](QWidget*) {
            gesehen = true;
            EXPECT_EQ(p->editor.windowTitle(), "Termin erstellen");
            EXPECT_EQ(p->editor.Ui().Wochentag_Label->text(), "Dienstag, 11. März 2003");
            ASSERT_EQ(Fokus(), p->editor.Ui().Beschreibung_Edit);
            Tasten(taste == Qt::Key_Insert ? "Zahnarzt\t0705\t0730\n" : "!");
        });
        QTest::keyClick(Fokus(), taste, mod);
        EXPECT_TRUE(gesehen) << taste;
        Zurueck(*p);
        ASSERT_EQ(Fokus(), liste);
    }
    ASSERT_EQ(liste->topLevelItemCount(), 3);
    EXPECT_EQ(Zeile(liste, 0), (QStringList{"07:05 Uhr", "07:30 Uhr", "Zahnarzt"}));

    // No row marked: Enter, F2 and Delete find their entries greyed.
    for (Qt::Key taste : {Qt::Key_Return, Qt::Key_F2, Qt::Key_Delete})
        EXPECT_FALSE(Oeffnet_Modal([&] { QTest::keyClick(Fokus(), taste); })) << taste;
    EXPECT_TRUE(dialoge.protokoll.empty());

    // A row marked with the arrow keys: Enter and F2 edit it, Escape leaves it as it was.
    QTest::keyClick(Fokus(), Qt::Key_Down);
    QTest::keyClick(Fokus(), Qt::Key_Down);
    ASSERT_EQ(liste->selectedItems().value(0), liste->topLevelItem(1));
    for (Qt::Key taste : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        bool gesehen = false;
        Im_Naechsten_Modal([&](QWidget* w) {
            gesehen = true;
            EXPECT_EQ(p->editor.windowTitle(), "Termin bearbeiten");
            EXPECT_EQ(p->editor.Ui().Beschreibung_Edit->text(), "acht");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(Fokus(), taste, taste == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(gesehen) << taste;
        Zurueck(*p);
        ASSERT_EQ(Fokus(), liste);
    }
    Im_Naechsten_Modal([&](QWidget*) { Tasten("\t0815\t0900\n"); });
    QTest::keyClick(Fokus(), Qt::Key_F2);
    EXPECT_EQ(Zeile(liste, 1), (QStringList{"08:15 Uhr", "09:00 Uhr", "acht"}));
    Zurueck(*p);
    ASSERT_EQ(Fokus(), liste);

    // Delete asks the menu's question: No keeps the appointment, Yes deletes it.
    // The list, filled anew, has no current row: the first key marks the first row.
    QTest::keyClick(Fokus(), Qt::Key_Down);
    QTest::keyClick(Fokus(), Qt::Key_End);
    ASSERT_EQ(liste->selectedItems().value(0), liste->topLevelItem(2));
    dialoge.antworten = {false, true};
    QTest::keyClick(Fokus(), Qt::Key_Delete);
    EXPECT_EQ(liste->topLevelItemCount(), 3);
    QTest::keyClick(Fokus(), Qt::Key_Delete);
    ASSERT_EQ(liste->topLevelItemCount(), 2);
    EXPECT_EQ(Zeile(liste, 1)[2], "acht");
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>(2, "Möchten Sie den markierten Termin wirklich löschen?"));
    // Another day's list has its own day: Tab on to Wednesday, Insert there.
    QTest::keyClick(Fokus(), Qt::Key_Tab);
    ASSERT_EQ(Fokus(), p->fenster.Ui().Mi_Termine_ListView);
    Im_Naechsten_Modal([&](QWidget*) {
        EXPECT_EQ(p->editor.Ui().Wochentag_Label->text(), "Mittwoch, 12. März 2003");
        Tasten("!");
    });
    QTest::keyClick(Fokus(), Qt::Key_Insert);
}

// Shift+F10 opens the day list's menu where the focus is, on every desktop, with the entries
// set for that list.
TEST_F(WochoraFenster, UmschaltF10OeffnetDasMenueDerTagesliste) {
    Schreiben(MachDatum(2003, 3, 13), Tag({{"Arzt", 8, 9}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Do_Termine_ListView;
    ASSERT_TRUE(Tab_Bis(liste));
    QTest::keyClick(Fokus(), Qt::Key_Down);
    bool gesehen = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        gesehen = true;
        EXPECT_EQ(p->editor.windowTitle(), "Termin bearbeiten");
        EXPECT_EQ(p->editor.Ui().Wochentag_Label->text(), "Donnerstag, 13. März 2003");
        EXPECT_EQ(p->editor.Ui().Beschreibung_Edit->text(), "Arzt");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(Kontextmenue_Per_Tastatur(Qt::Key_B)); // "Termin &bearbeiten"
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(p->fenster.TerminLoeschen_MenuItem->isEnabled());
    Zurueck(*p);
    ASSERT_EQ(Fokus(), liste);
    // On an empty day's list only "Neuer Termin" is offered.
    QTest::keyClick(Fokus(), Qt::Key_Tab);
    ASSERT_EQ(Fokus(), p->fenster.Ui().Fr_Termine_ListView);
    EXPECT_TRUE(Kontextmenue_Per_Tastatur(Qt::Key_Escape));
    EXPECT_FALSE(p->fenster.TerminBearbeiten_MenuItem->isEnabled());
    EXPECT_FALSE(p->fenster.TerminLoeschen_MenuItem->isEnabled());
    EXPECT_TRUE(p->fenster.NeuTermin_MenuItem->isEnabled());
}

// A description cut short with "…" shows its whole text where the mouse rests on it; a cell
// shown whole shows no tooltip.
TEST_F(WochoraFenster, GekuerzteBeschreibungZeigtSichGanzAlsTooltip) {
    const char* lang = "Besprechung mit der Geschaeftsleitung ueber den Haushalt des naechsten Jahres";
    Schreiben(MachDatum(2003, 3, 12), Tag({{lang, 8, 9}, {"kurz", 10, 11}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Mi_Termine_ListView;
    auto tipp = [&](int zeile, int spalte) {
        QToolTip::hideText();
        // A tooltip fades out: wait until the last one has gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        const QRect zelle = liste->visualRect(liste->model()->index(zeile, spalte));
        QHelpEvent e(QEvent::ToolTip, zelle.center(), liste->viewport()->mapToGlobal(zelle.center()));
        QApplication::sendEvent(liste->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipp(0, 2), QString::fromLatin1(lang));
    EXPECT_EQ(tipp(1, 2), QString());
    QToolTip::hideText();
}

// Ctrl+P prints the shown week, as the window shows it: the seven captions in order, each
// day's rows under its caption with start, end and the whole description.
TEST_F(WochoraFenster, StrgPDrucktDieGezeigteWoche) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"Zahnarzt Dr. M\xFCller", 8, 9}, {"Mittag", 12, 13}}));
    Schreiben(MachDatum(2003, 3, 16), Tag({{"Geburtstagsfeier bei Tante Erna mit Kaffee und Kuchen", 15, 18}}));
    Schreiben(MachDatum(2003, 3, 18), Tag({{"nicht diese Woche", 8, 9}}));
    auto p = Starten();
    auto* drucker = new PdfDrucker(ordner.pfad() + "/woche.pdf");
    p->drucker.reset(drucker);
    ASSERT_TRUE(Tab_Bis(p->fenster.Ui().Di_Termine_ListView));
    QTest::keyClick(Fokus(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(drucker->aufrufe, 1);
    EXPECT_EQ(drucker->fenster, &p->fenster);
#ifdef _WIN32
    // Under wine the PDF is not written yet ("lässt sich nicht schreiben!"): open, and said
    // where it is known; the key's path above is the same as on Linux.
    GTEST_SKIP() << "ÜBERSPRUNGEN: das PDF der Woche wird unter wine noch nicht geschrieben";
#else
    EXPECT_TRUE(dialoge.protokoll.empty());
    const std::string text = Pdf_Text(drucker->datei);
    auto& ui = p->fenster.Ui();
    std::size_t stelle = 0;
    // Everything in the window's order: a caption, then its day's rows.
    auto danach = [&](const QString& teil) {
        const std::size_t gefunden = text.find(teil.toStdString(), stelle);
        EXPECT_NE(gefunden, std::string::npos) << "„" << teil.toStdString() << "“ fehlt nach Stelle " << stelle
                                               << " in:\n" << text;
        if (gefunden != std::string::npos) stelle = gefunden + teil.toStdString().size();
    };
    danach(ui.Montag_Label->text());
    danach(ui.Dienstag_Label->text());
    for (int r = 0; r < 2; ++r)
        for (const QString& zelle : Zeile(ui.Di_Termine_ListView, r)) danach(zelle);
    for (QLabel* l : {ui.Mittwoch_Label, ui.Donnerstag_Label, ui.Freitag_Label, ui.Samstag_Label, ui.Sonntag_Label})
        danach(l->text());
    danach(QStringLiteral("15:00 Uhr"));
    danach(QStringLiteral("18:00 Uhr"));
    // The description whole, though the list cuts it short; the PDF may break it into lines.
    for (const char* wort : {"Geburtstagsfeier", "Tante", "Erna", "Kaffee", "Kuchen"}) danach(QString::fromLatin1(wort));
    EXPECT_EQ(text.find("nicht diese Woche"), std::string::npos);
    EXPECT_EQ(text.find("Montag, 17."), std::string::npos);
#endif

    // A file that cannot be written is said, and the window carries on.
    drucker->datei = ordner.pfad() + "/fehlt/woche.pdf";
    QTest::keyClick(Fokus(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{
                  {"Fehler", "Die Datei „" + drucker->datei + "“ lässt sich nicht schreiben!"}}));
}

TEST_F(WochoraFenster, MenueBei19Und20TerminenUndSpaltenbreiten) {
    TTerminTag tag;
    TerminTag_Leeren(tag);
    for (int k = 0; k < 19; ++k) {
        tag.Termine[k].Beschreibung.Setzen("t");
        tag.Termine[k].Anfang_Stunde = static_cast<std::uint8_t>(k);
        tag.Termine[k].Ende_Stunde = static_cast<std::uint8_t>(k);
        tag.Termine[k].Ende_Minute = 30;
    }
    Schreiben(MachDatum(2003, 3, 10), tag);
    Schreiben(MachDatum(2003, 3, 16), Tag({{"a", 1, 2}, {"b", 3, 4}, {"c", 5, 6}}));
    auto p = Starten();
    p->fenster.PopupMenuPopup(0);
    EXPECT_TRUE(p->fenster.NeuTermin_MenuItem->isEnabled());
    EXPECT_EQ(p->fenster.Liste(0)->columnWidth(2), 141);
    EXPECT_EQ(p->fenster.Liste(6)->columnWidth(2), 157);

    Im_Naechsten_Modal([&](QWidget*) {
        auto& e = p->editor.Ui();
        e.Beschreibung_Edit->setText("zwanzig");
        e.Anfang_MaskEdit->Text_Setzen("23:00");
        e.End_MaskEdit->Text_Setzen("23:59");
        QTest::mouseClick(e.OK_Button, Qt::LeftButton);
    });
    p->fenster.NeuTermin_MenuItem->trigger();
    EXPECT_EQ(p->fenster.Liste(0)->topLevelItemCount(), 20);
    p->fenster.PopupMenuPopup(0);
    EXPECT_FALSE(p->fenster.NeuTermin_MenuItem->isEnabled());
    // Nor does its key: Insert on the full list opens nothing.
    Zurueck(*p);
    ASSERT_TRUE(Tab_Bis(p->fenster.Liste(0)));
    EXPECT_FALSE(Oeffnet_Modal([&] { QTest::keyClick(Fokus(), Qt::Key_Insert); }));

    // Sunday narrows at four rows.
    Im_Naechsten_Modal([&](QWidget*) {
        auto& e = p->editor.Ui();
        e.Beschreibung_Edit->setText("d");
        e.Anfang_MaskEdit->Text_Setzen("07:00");
        e.End_MaskEdit->Text_Setzen("08:00");
        QTest::mouseClick(e.OK_Button, Qt::LeftButton);
    });
    p->fenster.PopupMenuPopup(6);
    p->fenster.NeuTermin_MenuItem->trigger();
    EXPECT_EQ(p->fenster.Liste(6)->columnWidth(2), 141);
    // A week without them: back to 157.
    QTest::mouseClick(p->fenster.Ui().NextWeek_Button, Qt::LeftButton);
    EXPECT_EQ(p->fenster.Liste(0)->columnWidth(2), 157);
    EXPECT_EQ(p->fenster.Liste(6)->columnWidth(2), 157);
}

// The whole way of a user through the editor with the keyboard alone: Tab into each time
// field and type, Enter on whatever has the focus; an edit keeps nothing of the old times.
TEST_F(WochoraFenster, EditorNurMitDerTastatur) {
    Schreiben(MachDatum(2003, 3, 10), Tag({{"alt", 8, 9}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Di_Termine_ListView;
    Im_Naechsten_Modal([&](QWidget*) {
        ASSERT_EQ(Fokus(), p->editor.Ui().Beschreibung_Edit);
        Tasten("Zahnarzt\t0805\t0930\n");
    });
    p->fenster.PopupMenuPopup(1);
    p->fenster.NeuTermin_MenuItem->trigger();
    ASSERT_EQ(liste->topLevelItemCount(), 1);
    EXPECT_EQ(Zeile(liste, 0), (QStringList{"08:05 Uhr", "09:30 Uhr", "Zahnarzt"}));
    EXPECT_TRUE(dialoge.protokoll.empty());

    // Editing Monday's appointment the same way replaces both times.
    auto* montag = p->fenster.Ui().Mo_Termine_ListView;
    Im_Naechsten_Modal([&](QWidget*) { Tasten("\t1015\t1100\n"); });
    const QRect r = montag->visualItemRect(montag->topLevelItem(0));
    QTest::mouseClick(montag->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(montag->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Zeile(montag, 0), (QStringList{"10:15 Uhr", "11:00 Uhr", "alt"}));
    EXPECT_TRUE(dialoge.protokoll.empty());
    // The list filled anew marks no row, so the menu offers no edit or delete.
    EXPECT_TRUE(montag->selectedItems().isEmpty());
    p->fenster.PopupMenuPopup(0);
    EXPECT_FALSE(p->fenster.TerminBearbeiten_MenuItem->isEnabled());
    EXPECT_FALSE(p->fenster.TerminLoeschen_MenuItem->isEnabled());
}

// A pasted description keeps what a day file can hold.
TEST_F(WochoraFenster, EingefuegteBeschreibungBehaeltWasGespeichertWerdenKann) {
    auto p = Starten();
    QApplication::clipboard()->setText(QStringLiteral("Zahnarzt\tum 8\r\nΩmega 5 €"));
    Im_Naechsten_Modal([&](QWidget*) {
        Tasten("~");
        EXPECT_EQ(p->editor.Ui().Beschreibung_Edit->text(), "Zahnarzt um 8 mega 5 €");
        Tasten("\t0800\t0900\n");
    });
    p->fenster.PopupMenuPopup(1);
    p->fenster.NeuTermin_MenuItem->trigger();
    ASSERT_EQ(p->fenster.Ui().Di_Termine_ListView->topLevelItemCount(), 1);
    EXPECT_EQ(Zeile(p->fenster.Ui().Di_Termine_ListView, 0)[2], "Zahnarzt um 8 mega 5 €");
}

// Enter goes to the focused button; in a field it goes to OK; Escape cancels.
TEST_F(WochoraFenster, EnterAufJedemKnopfDesEditors) {
    struct Fall {
        QString tasten;
        bool gespeichert;
    };
    const Fall faelle[] = {
        {"neu\t0700\t0800\t\n", true},    // Tab to OK (the disabled group is skipped), Enter
        {"neu\t0700\t0800\t\t\n", false}, // Tab on to Abbrechen, Enter
        {"neu\t0700\t0800!", false},      // Escape in a field
        {"neu\t0700\t0800\n", true},      // Enter in a field: the default button
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tasten.toStdString());
        std::filesystem::remove("11. 03. 03.dat");
        auto p = Starten();
        Im_Naechsten_Modal([&](QWidget*) { Tasten(f.tasten); });
        p->fenster.PopupMenuPopup(1);
        p->fenster.NeuTermin_MenuItem->trigger();
        EXPECT_FALSE(p->editor.isVisible());
        EXPECT_EQ(std::filesystem::exists("11. 03. 03.dat"), f.gespeichert);
        EXPECT_EQ(p->fenster.Ui().Di_Termine_ListView->topLevelItemCount(), f.gespeichert ? 1 : 0);
        p->fenster.hide();
    }
    EXPECT_TRUE(dialoge.protokoll.empty());
}

TEST_F(WochoraFenster, EnterAufJedemKnopfVonGeheZu) {
    struct Fall {
        QString tasten; // from the day list, where the dialog opens
        const char* montag;
    };
    const Fall faelle[] = {
        {"\t\t2004\t\n", "Montag, 15. März 2004"},    // Tab to OK, Enter
        {"\t\t2004\t\t\n", "Montag, 10. März 2003"}, // Tab to Abbrechen, Enter: no jump
        {"\t\t2004\n", "Montag, 15. März 2004"},      // Enter in the year field
        {"\t\t2004!", "Montag, 10. März 2003"},       // Escape
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tasten.toStdString());
        auto p = Starten();
        Im_Naechsten_Modal([&](QWidget*) {
            ASSERT_EQ(Fokus(), p->geheZu.Ui().Tag_ComboBox);
            Tasten("\t\t");
            ASSERT_EQ(Fokus(), p->geheZu.Ui().Jahr_Edit);
            Tasten(f.tasten.mid(2));
        });
        QTest::mouseClick(p->fenster.Ui().GeheZu_Button, Qt::LeftButton);
        EXPECT_FALSE(p->geheZu.isVisible());
        EXPECT_EQ(p->fenster.Ui().Montag_Label->text(), f.montag);
        p->fenster.hide();
    }
}

// In the main window too, Enter presses the button that has the focus.
TEST_F(WochoraFenster, EnterAufDemFokussiertenKnopfDesHauptfensters) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    for (int i = 0; i < 30 && Fokus() != ui.NextWeek_Button; ++i) Tasten("\t");
    ASSERT_EQ(Fokus(), ui.NextWeek_Button);
    Tasten("\n");
    EXPECT_EQ(ui.Montag_Label->text(), "Montag, 17. März 2003");
}

// Only a left double click on a row edits it.
TEST_F(WochoraFenster, NurDerLinkeDoppelklickAufEineZeileBearbeitet) {
    Schreiben(MachDatum(2003, 3, 10), Tag({{"a", 8, 9}}));
    auto p = Starten();
    auto* liste = p->fenster.Ui().Mo_Termine_ListView;
    const QPoint zeile = liste->visualItemRect(liste->topLevelItem(0)).center();
    int geoeffnet = 0;
    auto zaehlen = [&] {
        Im_Naechsten_Modal([&](QWidget* w) {
            ++geoeffnet;
            QTest::keyClick(w, Qt::Key_Escape);
        });
    };
    zaehlen();
    QTest::mouseDClick(liste->viewport(), Qt::MiddleButton, {}, zeile);
    // A right press opens the context menu; the double click of that button alone:
    QMouseEvent rechts(QEvent::MouseButtonDblClick, zeile, liste->viewport()->mapToGlobal(zeile), Qt::RightButton,
                       Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(liste->viewport(), &rechts);
    QTest::qWait(30);
    // Below the rows, with a row still marked.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zeile);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, QPoint(zeile.x(), zeile.y() + 60));
    QTest::qWait(30);
    EXPECT_EQ(geoeffnet, 0);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, zeile);
    EXPECT_EQ(geoeffnet, 1);
}

// The dialogs stand in the middle of the screen wherever the main window has been moved.
TEST_F(WochoraFenster, DialogeInDerMitteDesBildschirms) {
    auto p = Starten();
    p->fenster.move(0, 0);
    const QPoint mitte = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (QDialog* d : std::initializer_list<QDialog*>{&p->editor, &p->geheZu, &p->info}) {
        QPoint gesehen;
        Im_Naechsten_Modal([&](QWidget* w) {
            gesehen = w->geometry().center();
            Tasten("!");
        });
        d->exec();
        EXPECT_LE((gesehen - mitte).manhattanLength(), 8) << d->metaObject()->className();
    }
}

// A screen reader finds a name for every control of the week window, the editor and the
// go-to dialog; a day list is named by its day, also after the user pages.
TEST_F(WochoraFenster, JedesBedienelementHatEinenNamen) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"Zahnarzt", 8, 9}}));
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(Unbenannte_Bedienelemente(&p->fenster), std::vector<std::string>{});
    const QLabel* tage[7] = {ui.Montag_Label,  ui.Dienstag_Label, ui.Mittwoch_Label, ui.Donnerstag_Label,
                             ui.Freitag_Label, ui.Samstag_Label,  ui.Sonntag_Label};
    for (int d = 0; d < 7; ++d) EXPECT_EQ(Name(p->fenster.Liste(d)), tage[d]->text().toStdString());
    EXPECT_EQ(Name(ui.Di_Termine_ListView), "Dienstag, 11. März 2003");

    auto* liste = ui.Di_Termine_ListView;
    bool editor = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        auto& e = p->editor.Ui();
        editor = w == &p->editor;
        EXPECT_EQ(Unbenannte_Bedienelemente(w), std::vector<std::string>{});
        EXPECT_EQ(Name(e.Beschreibung_Edit), "Beschreibung");
        EXPECT_EQ(Name(e.Anfang_MaskEdit), "Anfangszeit");
        EXPECT_EQ(Name(e.End_MaskEdit), "Endzeit");
        EXPECT_EQ(Beschriftet_Von(e.Anfang_MaskEdit), e.Anfang_Label);
        EXPECT_EQ(Wert(e.Anfang_MaskEdit), "08:00 Uhr");
        EXPECT_EQ(Wert(e.End_MaskEdit), "09:00 Uhr");
        EXPECT_NE(Beschreibung_Vorgelesen(e.End_MaskEdit).find("Stunde"), std::string::npos);
        Tasten("!");
    });
    liste->setCurrentItem(liste->topLevelItem(0));
    p->fenster.PopupMenuPopup(1);
    p->fenster.TerminBearbeiten_MenuItem->trigger();
    EXPECT_TRUE(editor);

    bool geheZu = false;
    Im_Naechsten_Modal([&](QWidget* w) {
        auto& g = p->geheZu.Ui();
        geheZu = w == &p->geheZu;
        EXPECT_EQ(Unbenannte_Bedienelemente(w), std::vector<std::string>{});
        EXPECT_EQ(Beschriftet_Von(g.Tag_ComboBox), g.Tag_Label);
        EXPECT_EQ(Beschriftet_Von(g.Monat_ComboBox), g.Monat_Label);
        EXPECT_EQ(Name(g.Jahr_Edit), "Jahr");
        std::vector<std::string> pfeile;
        for (QToolButton* b : g.Jahr_UpDown->findChildren<QToolButton*>()) pfeile.push_back(Name(b));
        EXPECT_EQ(pfeile, (std::vector<std::string>{"Jahr erhöhen", "Jahr verringern"}));
        Tasten("\t\t2004\n"); // 16 March 2004, a Tuesday
    });
    QTest::mouseClick(ui.GeheZu_Button, Qt::LeftButton);
    EXPECT_TRUE(geheZu);
    EXPECT_EQ(Name(liste), "Dienstag, 16. März 2004");
    QTest::mouseClick(ui.PreviousWeek_Button, Qt::LeftButton);
    QTest::mouseClick(ui.PreviousWeek_Button, Qt::LeftButton);
    EXPECT_EQ(Name(liste), "Dienstag, 2. März 2004");
    EXPECT_EQ(Name(ui.So_Termine_ListView), "Sonntag, 7. März 2004");
    EXPECT_EQ(Unbenannte_Bedienelemente(&p->fenster), std::vector<std::string>{});
}

} // namespace

namespace {

// A day whose file does not read cleanly shows empty with the message, and takes no new
// appointment: its file, with all it holds, stays as it is.
TEST_F(WochoraFenster, UnsaubererTagNimmtKeinenNeuenTerminAn) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"Arzt", 8, 9}}));
    const std::string name = "11. 03. 03.dat";
    DateizeitVerschieben(name, 60); // copied without its time, say
    const auto vorher = DateiBytes(name);
    auto p = Starten();
    auto* liste = p->fenster.Ui().Di_Termine_ListView;
    EXPECT_EQ(dialoge.protokoll, (std::vector<TestDialoge::Eintrag>{{"Fehler", "Die Termindatei wurde geändert!"}}));
    EXPECT_EQ(liste->topLevelItemCount(), 0);

    // Should the editor open after all, it is closed, and the test fails.
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (!p->editor.isVisible()) return;
        ADD_FAILURE() << "Der Editor ging auf";
        p->editor.reject();
    });
    wache.start(20);
    dialoge.protokoll.clear();
    EXPECT_TRUE(Kontextmenue_Waehlen(liste->viewport(), {20, 20}, Qt::Key_N)); // "&Neuer Termin"
    ASSERT_EQ(dialoge.protokoll.size(), 1u);
    EXPECT_EQ(dialoge.protokoll[0].art, "Fehler");
    EXPECT_EQ(dialoge.protokoll[0].text, TerminArt::Nicht_Ersetzbar(name));
    EXPECT_NE(dialoge.protokoll[0].text.find("„11. 03. 03.dat“"), std::string::npos);
    EXPECT_EQ(DateiBytes(name), vorher);
    EXPECT_EQ(liste->topLevelItemCount(), 0);
}

// A day caught with its time not yet fixed (another program between its rename and its time
// fix) shows empty with the message; once its time is right it shows within two seconds,
// though its bytes never changed. Touched again, it is shown as paging would show it.
TEST_F(WochoraFenster, UnsaubererTagKommtZurueckSobaldErSichLesenLaesst) {
    Schreiben(MachDatum(2003, 3, 11), Tag({{"Arzt", 8, 9}}));
    const std::string name = "11. 03. 03.dat";
    DateizeitVerschieben(name, 4);
    auto p = Starten();
    auto* liste = p->fenster.Ui().Di_Termine_ListView;
    ASSERT_EQ(liste->topLevelItemCount(), 0);
    DateizeitVerschieben(name, -4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liste->topLevelItemCount() == 1; }, 2000));
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>{"Die Termindatei wurde geändert!"});

    DateizeitVerschieben(name, 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liste->topLevelItemCount() == 0; }, 2000));
    QTest::qWait(1100);
    EXPECT_EQ(dialoge.texte(),
              (std::vector<std::string>{"Die Termindatei wurde geändert!", "Die Termindatei wurde geändert!"}));
}

// The working folder renamed while the week shows (or its network drive gone): said once,
// the days stay as last read, greyed, and nothing can be changed; back again, all is as before.
TEST_F(WochoraFenster, ArbeitsordnerWegUndWiederDa) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lässt den Ordner, in dem ein Programm arbeitet, nicht umbenennen; dort geht er "
                    "nur als Netzlaufwerk verloren";
#endif
    Schreiben(MachDatum(2003, 3, 12), Tag({{"Zahnarzt", 8, 9}}));
    auto p = Starten();
    auto* mittwoch = p->fenster.Ui().Mi_Termine_ListView;
    ASSERT_EQ(mittwoch->topLevelItemCount(), 1);
    const std::string pfad = ordner.pfad(), weg = ordner.pfad() + ".weg";
    std::filesystem::rename(pfad, weg);
    auto meldungen = [&] {
        return std::count_if(dialoge.protokoll.begin(), dialoge.protokoll.end(), [](const auto& e) {
            return e.text.find("ist nicht mehr erreichbar") != std::string::npos;
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return meldungen() > 0; }, 2500));
    QTest::qWait(1200); // one more look: no second message
    EXPECT_EQ(meldungen(), 1);
    ASSERT_EQ(dialoge.protokoll.size(), 1u);
    EXPECT_EQ(dialoge.protokoll[0].art, "Fehler");
    EXPECT_NE(dialoge.protokoll[0].text.find("„" + pfad + "“"), std::string::npos) << dialoge.protokoll[0].text;
    EXPECT_EQ(mittwoch->topLevelItemCount(), 1);
    EXPECT_FALSE(mittwoch->isEnabled());
    // No menu on a greyed list, and the model refuses a change all the same.
    EXPECT_FALSE(Kontextmenue_Waehlen(mittwoch->viewport(), {20, 20}, Qt::Key_N));
    EXPECT_FALSE(p->modell.Aenderbar(2));
    EXPECT_NE(dialoge.protokoll.back().text.find("nicht gespeichert"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pfad)) << "ein Ersatzordner wurde angelegt";

    dialoge.protokoll.clear();
    std::filesystem::rename(weg, pfad);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mittwoch->isEnabled(); }, 2500));
    EXPECT_EQ(mittwoch->topLevelItemCount(), 1);
    EXPECT_TRUE(dialoge.protokoll.empty());
    EXPECT_TRUE(p->modell.Aenderbar(2));
}

} // namespace
