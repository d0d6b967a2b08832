#include "Geburtstag_Unit.h"
#include "QtTesthilfe.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "Vorlesen.h"
#include "ui_Geburtstag_Unit.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace dateistrg;
using namespace testhilfe;
using plattform::lokal;

namespace {

class FestoraFenster : public ::testing::Test {
protected:
    void SetUp() override {
        Qt_App();
        Zeitzone("Europe/Berlin");
    }
    void Schreiben(int tag, int monat, std::initializer_list<std::pair<const char*, int>> eintraege) {
        TGeburtstagTag t = GeburtstagTag_Mit(eintraege);
        AufzeichnenderMelder m;
        Ablegen(GeburtstagSpeicher({dateien, uhr, m}), GeburtstagDateiName(tag, monat), t);
    }
    std::unique_ptr<Festora_Programm> Starten() {
        auto p = std::make_unique<Festora_Programm>(Dienste{dateien, uhr, starter, dialoge});
        Aktiv_Zeigen(&p->fenster);
        return p;
    }
    static QStringList Liste(Festora_Programm& p) {
        QStringList l;
        for (int i = 0; i < p.fenster.Ui().Geburtstage_ListBox->count(); ++i)
            l << p.fenster.Ui().Geburtstage_ListBox->item(i)->text();
        return l;
    }

    TempOrdner ordner;
    plattform::TestUhr uhr{lokal(2003, 7, 2, 9)};
    plattform::FehlerDateisystem dateien;
    plattform::AufzeichnenderStarter starter;
    TestDialoge dialoge;
};

// The grid of days inside the calendar, where its keys and clicks go. Found by its kind, not
// by a name of the toolkit's own; a calendar built without one fails here loudly.
QAbstractItemView* Tagesraster(TKalender* k) {
    const auto raster = k->findChildren<QTableView*>();
    EXPECT_EQ(raster.size(), 1) << "der Kalender hat kein Raster seiner Tage mehr";
    return raster.value(0);
}

// Clicks the given day of the month shown: the first cell from the top with that number.
void TagAnklicken(QAbstractItemView* raster, int tag) {
    auto* m = raster->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == QString::number(tag)) {
                QTest::mouseClick(raster->viewport(), Qt::LeftButton, {}, raster->visualRect(m->index(r, c)).center());
                return;
            }
    ADD_FAILURE() << "kein Tag " << tag;
}

TEST_F(FestoraFenster, StartZeigtHeuteUndSeineGeburtstage) {
    Schreiben(2, 7, {{"Anna", 1990}, {"J\xF6rg", 1975}});
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(p->fenster.windowTitle(), "Festora");
    EXPECT_EQ(p->fenster.size(), QSize(380, 221));
    EXPECT_EQ(ui.Jahr_Edit->text(), "2003");
    EXPECT_EQ(ui.Monat_ComboBox->currentText(), "Juli");
    EXPECT_EQ(ui.Kalender->selectedDate(), QDate(2003, 7, 2));
    EXPECT_EQ(ui.Kalender->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Jörg"}));
    EXPECT_TRUE(dialoge.protokoll.empty());
}

TEST_F(FestoraFenster, NeuBearbeitenLoeschenUeberMenueUndEingabe) {
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    ui.Jahr_Edit->setText("1990"); // the birth year of the next entry
    EXPECT_EQ(ui.Kalender->selectedDate(), QDate(1990, 7, 2));
    dialoge.eingaben = {QString("Zoë"), QString("Jörg-Friedrich von Hohenstein")};
    p->fenster.PopupMenuPopup();
    p->fenster.NeuerGeburtstag1->trigger();
    p->fenster.PopupMenuPopup();
    p->fenster.NeuerGeburtstag1->trigger();
    EXPECT_EQ(Liste(*p), (QStringList{"Jörg-Friedrich von H", "Zoë"}));
    EXPECT_EQ(dialoge.protokoll[0], (TestDialoge::Eintrag{"Eingabe", "Neuer Geburtstag|Name eingeben:|"}));
    EXPECT_EQ(dialoge.protokoll.back().art, "Information");
    AufzeichnenderMelder m;
    TGeburtstagTag datei;
    GeburtstagSpeicher({dateien, uhr, m}).GeburtstagTag_Lesen("02. 07.dat", datei);
    EXPECT_TRUE(m.meldungen.empty());
    EXPECT_EQ(datei.Geburtstage[1].Name.Text(), "Zo\xEB");
    EXPECT_EQ(datei.Geburtstage[1].Jahr, 1990);

    // Edit: the dialog offers the present name; cancel changes nothing.
    ui.Geburtstage_ListBox->setCurrentRow(1);
    p->fenster.PopupMenuPopup();
    EXPECT_TRUE(p->fenster.Geburtstagbearbeiten1->isEnabled());
    const auto vorher = DateiBytes("02. 07.dat");
    dialoge.protokoll.clear();
    p->fenster.Geburtstagbearbeiten1->trigger();
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Eingabe", "Geburtstag bearbeiten|Name eingeben:|Zoë"}}));
    EXPECT_EQ(DateiBytes("02. 07.dat"), vorher);

    dialoge.eingaben = {QString("Anna")};
    ui.Geburtstage_ListBox->setCurrentRow(1);
    p->fenster.Geburtstagbearbeiten1->trigger();
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Jörg-Friedrich von H"}));

    dialoge.antworten = {true};
    ui.Geburtstage_ListBox->setCurrentRow(0);
    p->fenster.PopupMenuPopup();
    p->fenster.Geburtstaglschen1->trigger();
    ui.Geburtstage_ListBox->setCurrentRow(0);
    dialoge.antworten = {false};
    p->fenster.Geburtstaglschen1->trigger();
    EXPECT_EQ(Liste(*p), (QStringList{"Jörg-Friedrich von H"}));
    dialoge.antworten = {true};
    p->fenster.Geburtstaglschen1->trigger();
    EXPECT_TRUE(Liste(*p).isEmpty());
    EXPECT_FALSE(std::filesystem::exists("02. 07.dat"));
}

// The menu's commands from the keyboard on the focused list: each key asks what its entry
// asks, and a greyed entry's key asks nothing.
TEST_F(FestoraFenster, TastenDerListeWieIhrMenue) {
    // Both of the shown year: marking them moves no calendar and keeps the mark.
    Schreiben(2, 7, {{"Anna", 2003}, {"Bert", 2003}});
    auto p = Starten();
    auto* liste = p->fenster.Ui().Geburtstage_ListBox;
    ASSERT_TRUE(Tab_Bis(liste));

    // Insert and Ctrl+N: the new entry's input box; cancelled, nothing is saved.
    const auto vorher = DateiBytes("02. 07.dat");
    QTest::keyClick(Fokus(), Qt::Key_Insert);
    QTest::keyClick(Fokus(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialoge.protokoll[0], (TestDialoge::Eintrag{"Eingabe", "Neuer Geburtstag|Name eingeben:|"}));
    EXPECT_EQ(dialoge.protokoll[2], (TestDialoge::Eintrag{"Eingabe", "Neuer Geburtstag|Name eingeben:|"}));
    EXPECT_EQ(DateiBytes("02. 07.dat"), vorher);

    // No row marked: Enter, F2 and Delete ask nothing.
    dialoge.protokoll.clear();
    for (Qt::Key taste : {Qt::Key_Return, Qt::Key_F2, Qt::Key_Delete}) QTest::keyClick(Fokus(), taste);
    EXPECT_TRUE(dialoge.protokoll.empty());

    // A row marked with the arrow keys: Enter and F2 offer its name for editing.
    QTest::keyClick(Fokus(), Qt::Key_Down);
    QTest::keyClick(Fokus(), Qt::Key_Down);
    ASSERT_EQ(liste->currentRow(), 1);
    QTest::keyClick(Fokus(), Qt::Key_Return);
    dialoge.eingaben = {QString("Berta")};
    QTest::keyClick(Fokus(), Qt::Key_F2);
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Eingabe", "Geburtstag bearbeiten|Name eingeben:|Bert"},
                                                 {"Eingabe", "Geburtstag bearbeiten|Name eingeben:|Bert"}}));
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Berta"}));

    // Delete asks the menu's question: No keeps the entry, Yes deletes it.
    dialoge.protokoll.clear();
    ASSERT_EQ(Fokus(), liste);
    QTest::keyClick(Fokus(), Qt::Key_Home);
    dialoge.antworten = {false, true};
    QTest::keyClick(Fokus(), Qt::Key_Delete);
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Berta"}));
    QTest::keyClick(Fokus(), Qt::Key_Delete);
    EXPECT_EQ(Liste(*p), (QStringList{"Berta"}));
    EXPECT_EQ(dialoge.texte(), std::vector<std::string>(2, "Möchten Sie den markierten Geburtstag wirklich löschen?"));

    // Shift+F10 opens the list's menu; its access key chooses the entry.
    dialoge.protokoll.clear();
    QTest::keyClick(Fokus(), Qt::Key_Home);
    EXPECT_TRUE(Kontextmenue_Per_Tastatur(Qt::Key_B)); // "Geburtstag &bearbeiten"
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Eingabe", "Geburtstag bearbeiten|Name eingeben:|Berta"}}));
}

// The days of the shown month that hold birthdays stand in bold. Each day file of the month
// is read once when the month changes, quietly; a day change inside the month reads only
// that day, and the shown day's mark follows the list.
TEST_F(FestoraFenster, KalenderZeigtTageMitGeburtstagenFett) {
    Schreiben(2, 7, {{"Anna", 1990}});
    Schreiben(15, 7, {{"Bert", 1980}});
    Schreiben(31, 7, {{"Cora", 1970}});
    Schreiben(1, 8, {{"Dora", 1960}});
    DateiSchreiben("10. 08.dat", {1, 2, 3}); // cut short: no mark, and no message for it
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    auto fett = [&](int monat, int tag) {
        return ui.Kalender->dateTextFormat(QDate(2003, monat, tag)).fontWeight() == QFont::Bold;
    };
    const std::pair<int, bool> juli[] = {{1, false}, {2, true}, {3, false}, {14, false}, {15, true}, {31, true}};
    for (const auto& [tag, belegt] : juli) EXPECT_EQ(fett(7, tag), belegt) << tag << ". Juli";
    EXPECT_FALSE(fett(8, 1)) << "ein Tag des nächsten Monats";

    auto* raster = Tagesraster(ui.Kalender);
    ASSERT_TRUE(Tab_Bis(raster));
    // Looks at files: whether one is there, and opening it.
    auto blicke = [&] {
        return dateien.aufrufe(plattform::Schritt::Oeffnen) + dateien.aufrufe(plattform::Schritt::IstDatei);
    };
    dateien.zuruecksetzen();
    QTest::keyClick(Fokus(), Qt::Key_Right);
    EXPECT_EQ(ui.Kalender->selectedDate(), QDate(2003, 7, 3));
    EXPECT_LE(blicke(), 2) << "ein Tageswechsel liest nur den Tag";

    dateien.zuruecksetzen();
    QTest::keyClick(Fokus(), Qt::Key_PageDown);
    ASSERT_EQ(ui.Kalender->selectedDate(), QDate(2003, 8, 3));
    // A missing file costs an open and a look whether it is there, a present one an open.
    EXPECT_LE(blicke(), 2 * 31 + 2);
    EXPECT_TRUE(fett(8, 1));
    EXPECT_FALSE(fett(8, 10));
    EXPECT_FALSE(fett(7, 2)) << "die Marken des vorigen Monats bleiben stehen";
    EXPECT_TRUE(dialoge.protokoll.empty());

    // A birthday saved on the shown day marks it at once; deleting it takes the mark away.
    dialoge.eingaben = {QString("Emil")};
    p->fenster.PopupMenuPopup();
    p->fenster.NeuerGeburtstag1->trigger();
    EXPECT_TRUE(fett(8, 3));
    ui.Geburtstage_ListBox->setCurrentRow(0);
    dialoge.antworten = {true};
    p->fenster.PopupMenuPopup();
    p->fenster.Geburtstaglschen1->trigger();
    EXPECT_FALSE(fett(8, 3));
    // The same month of another year: the same days, without a new read.
    dateien.zuruecksetzen();
    ui.Jahr_Edit->setText("1990");
    ASSERT_EQ(ui.Kalender->selectedDate(), QDate(1990, 8, 3));
    EXPECT_EQ(ui.Kalender->dateTextFormat(QDate(1990, 8, 1)).fontWeight(), QFont::Bold);
    EXPECT_NE(ui.Kalender->dateTextFormat(QDate(1990, 8, 3)).fontWeight(), QFont::Bold);
    EXPECT_LE(blicke(), 2);
}

TEST_F(FestoraFenster, EintragEinesAnderenJahresBewegtJahrUndKalender) {
    Schreiben(2, 7, {{"Anna", 1990}, {"Bert", 2003}});
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    ui.Geburtstage_ListBox->setCurrentRow(0);
    EXPECT_EQ(ui.Jahr_Edit->text(), "1990");
    EXPECT_EQ(ui.Kalender->selectedDate(), QDate(1990, 7, 2));
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Bert"}));
    EXPECT_EQ(ui.Geburtstage_ListBox->selectedItems().size(), 0);
    p->fenster.PopupMenuPopup();
    EXPECT_FALSE(p->fenster.Geburtstagbearbeiten1->isEnabled());
    ui.Geburtstage_ListBox->setCurrentRow(0); // the same year now: it stays selected
    EXPECT_EQ(ui.Geburtstage_ListBox->selectedItems().size(), 1);

    ui.Jahr_Edit->setText("0"); // the calendar keeps its year
    EXPECT_EQ(ui.Kalender->Jahr(), 1990);
}

TEST_F(FestoraFenster, MonatswechselUndMenueBei9Und10) {
    Schreiben(2, 8, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}});
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    ui.Monat_ComboBox->setCurrentIndex(7);
    emit ui.Monat_ComboBox->activated(7);
    EXPECT_EQ(ui.Kalender->selectedDate(), QDate(2003, 8, 2));
    EXPECT_EQ(Liste(*p).size(), 9);
    p->fenster.PopupMenuPopup();
    EXPECT_TRUE(p->fenster.NeuerGeburtstag1->isEnabled());
    dialoge.eingaben = {QString("j")};
    p->fenster.NeuerGeburtstag1->trigger();
    p->fenster.PopupMenuPopup();
    EXPECT_FALSE(p->fenster.NeuerGeburtstag1->isEnabled());
}

TEST_F(FestoraFenster, GeaenderteDateiZeigtMeldungUndLeereListe) {
    Schreiben(2, 7, {{"Anna", 1990}});
    DateizeitVerschieben("02. 07.dat", 30);
    auto p = Starten();
    EXPECT_TRUE(Liste(*p).isEmpty());
    EXPECT_EQ(dialoge.protokoll,
              (std::vector<TestDialoge::Eintrag>{{"Fehler", "Die Geburtstagdatei wurde geändert!"}}));
}

// Nor does such a day take a new name: the input box does not even open, and the file with
// the birthday it holds stays as it is.
TEST_F(FestoraFenster, UnsaubererTagNimmtKeinenNeuenGeburtstagAn) {
    Schreiben(2, 7, {{"Anna", 1990}});
    DateizeitVerschieben("02. 07.dat", 30);
    const auto vorher = DateiBytes("02. 07.dat");
    auto p = Starten();
    dialoge.protokoll.clear();
    dialoge.eingaben = {QString("Bert")};
    EXPECT_TRUE(Kontextmenue_Waehlen(p->fenster.Ui().Geburtstage_ListBox->viewport(), {10, 10}, Qt::Key_N));
    EXPECT_EQ(dialoge.protokoll, (std::vector<TestDialoge::Eintrag>{
                                     {"Fehler", GeburtstagArt::Nicht_Ersetzbar("02. 07.dat")}}));
    EXPECT_EQ(DateiBytes("02. 07.dat"), vorher);
    EXPECT_TRUE(Liste(*p).isEmpty());
}

TEST_F(FestoraFenster, KalenderMeldetNurEchteAenderungen) {
    auto p = Starten();
    auto* k = p->fenster.Ui().Kalender;
    int meldungen = 0;
    QObject::connect(k, &TKalender::Geaendert, [&] { ++meldungen; });
    k->setSelectedDate(QDate(2003, 1, 31));
    meldungen = 0;
    k->Monat_Setzen(1);
    k->Monat_Setzen(13);
    k->Monat_Setzen(0);
    k->Tag_Setzen(32);
    k->Jahr_Setzen(0);
    EXPECT_EQ(meldungen, 0);
    k->Monat_Setzen(2); // the 31st becomes the month's last day
    EXPECT_EQ(k->selectedDate(), QDate(2003, 2, 28));
    k->Jahr_Setzen(2004);
    k->Tag_Setzen(29);
    EXPECT_EQ(k->selectedDate(), QDate(2004, 2, 29));
    k->Jahr_Setzen(2005);
    EXPECT_EQ(k->selectedDate(), QDate(2005, 2, 28));
    EXPECT_EQ(meldungen, 4);
}

// Every way the calendar itself changes the date keeps the month list, the year field, the
// page and the names on one day, loads that day once, and a new name goes to its file.
TEST_F(FestoraFenster, KalenderMonatslisteJahrfeldUndNamenStimmenImmerUeberein) {
    struct Fall {
        const char* was;
        QDate start;
        std::function<void(TKalender*, QAbstractItemView*)> tun;
        QDate erwartet; // invalid: only the agreement is checked
    };
    auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](TKalender*, QAbstractItemView*) { QTest::keyClick(Fokus(), k, m); };
    };
    const Fall faelle[] = {
        {"Pfeil rechts über das Jahresende", QDate(2003, 12, 31), taste(Qt::Key_Right), QDate(2004, 1, 1)},
        {"Pfeil links zurück", QDate(2004, 1, 1), taste(Qt::Key_Left), QDate(2003, 12, 31)},
        {"Pfeil ab über das Monatsende", QDate(2003, 7, 28), taste(Qt::Key_Down), QDate(2003, 8, 4)},
        {"Bild ab", QDate(2003, 3, 15), taste(Qt::Key_PageDown), QDate(2003, 4, 15)},
        {"Bild auf", QDate(2003, 3, 31), taste(Qt::Key_PageUp), QDate(2003, 2, 28)},
        {"Strg+Pos1", QDate(2003, 3, 15), taste(Qt::Key_Home, Qt::ControlModifier), QDate()},
        {"Strg+Ende", QDate(2003, 3, 15), taste(Qt::Key_End, Qt::ControlModifier), QDate()},
        {"Mausrad", QDate(2003, 3, 15),
         [](TKalender* k, QAbstractItemView*) {
             // To the innermost part under the mouse, as the wheel goes.
             QWidget* unten = k->childAt(k->rect().center());
             ASSERT_NE(unten, nullptr);
             const QPointF da = unten->mapFrom(k, QPointF(k->rect().center()));
             QWheelEvent rad(da, unten->mapToGlobal(da), {}, QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
             QApplication::sendEvent(unten, &rad);
         },
         QDate(2003, 3, 15)},
        {"Klick auf einen Tag des nächsten Monats", QDate(2003, 7, 2),
         [](TKalender*, QAbstractItemView* tabelle) {
             auto* m = tabelle->model();
             const QRect r = tabelle->visualRect(m->index(m->rowCount() - 1, m->columnCount() - 1));
             QTest::mouseClick(tabelle->viewport(), Qt::LeftButton, {}, r.center());
         },
         QDate(2003, 8, 10)},
    };
    Schreiben(1, 1, {{"Neujahr", 1950}});
    Schreiben(4, 8, {{"August", 1960}});
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.path().filename() != "01. 01.dat" && e.path().filename() != "04. 08.dat")
                std::filesystem::remove(e.path());
        auto p = Starten();
        auto& ui = p->fenster.Ui();
        ui.Kalender->setSelectedDate(f.start);
        // Into the calendar as a user gets there: Tab from the list, past month and year.
        Tasten("\t\t\t");
        auto* tabelle = Tagesraster(ui.Kalender);
        ASSERT_NE(tabelle, nullptr);
        ASSERT_EQ(Fokus(), tabelle);
        const int ladenVorher = dateien.aufrufe(plattform::Schritt::IstDatei);

        f.tun(ui.Kalender, tabelle);

        const QDate d = ui.Kalender->selectedDate();
        if (f.erwartet.isValid()) {
            EXPECT_EQ(d, f.erwartet);
        }
        EXPECT_EQ(ui.Monat_ComboBox->currentIndex(), d.month() - 1);
        EXPECT_EQ(ui.Jahr_Edit->text(), QString::number(d.year()));
        EXPECT_EQ(ui.Kalender->monthShown(), d.month());
        EXPECT_EQ(ui.Kalender->yearShown(), d.year());
        // The day is loaded at most once; another month adds one look at each of its day
        // files for the calendar's marks.
        const bool andererMonat = d.month() != f.start.month() || d.year() != f.start.year();
        EXPECT_LE(dateien.aufrufe(plattform::Schritt::IstDatei) - ladenVorher,
                  (d == f.start ? 0 : 1) + (andererMonat ? d.daysInMonth() : 0));
        const QStringList namen = d.month() == 1 && d.day() == 1   ? QStringList{"Neujahr"}
                                  : d.month() == 8 && d.day() == 4 ? QStringList{"August"}
                                                                   : QStringList{};
        EXPECT_EQ(Liste(*p), namen);

        dialoge.eingaben = {QString("Neu")};
        p->fenster.PopupMenuPopup();
        p->fenster.NeuerGeburtstag1->trigger();
        AufzeichnenderMelder m;
        TGeburtstagTag t;
        GeburtstagSpeicher({dateien, uhr, m}).GeburtstagTag_Lesen(GeburtstagDateiName(d.day(), d.month()), t);
        EXPECT_TRUE(m.meldungen.empty());
        bool gefunden = false;
        for (const auto& g : t.Geburtstage) gefunden = gefunden || g.Name.Text() == "Neu";
        EXPECT_TRUE(gefunden);
        EXPECT_EQ(t.Geburtstage[0].Jahr == d.year() || t.Geburtstage[1].Jahr == d.year(), true);
        p->fenster.hide();
    }
    EXPECT_TRUE(dialoge.protokoll.size() == std::size(faelle)); // only the input boxes
}

// The day names and six weeks fit the calendar's fixed size, Sunday included, whatever the
// fonts of the platform.
TEST_F(FestoraFenster, KalenderZeigtAlleSiebenTageUndSechsWochen) {
    auto p = Starten();
    auto* raster = Tagesraster(p->fenster.Ui().Kalender);
    ASSERT_NE(raster, nullptr);
    auto* m = raster->model();
    ASSERT_EQ(m->columnCount(), 7);
    ASSERT_EQ(m->rowCount(), 7);
    const QRect sichtbar = raster->viewport()->rect();
    for (int c = 0; c < 7; ++c) {
        EXPECT_TRUE(sichtbar.contains(raster->visualRect(m->index(6, c)))) << "Spalte " << c;
        EXPECT_GE(raster->visualRect(m->index(6, c)).width(), 10) << "Spalte " << c;
    }
}

// The year field is the birth year of the next entry: the calendar takes it along only when
// its own keys go into another year, and a 0 (year unknown) stays 0 whatever day is chosen.
TEST_F(FestoraFenster, JahrfeldFolgtDemKalenderNurInEinAnderesJahr) {
    struct Fall {
        const char* was;
        QDate start;
        QString jahr; // typed into the year field
        std::function<void(QAbstractItemView*)> tun;
        QDate datum;
        const char* feld;
    };
    auto taste = [](Qt::Key k) { return [k](QAbstractItemView*) { QTest::keyClick(Fokus(), k); }; };
    const Fall faelle[] = {
        {"0, Klick auf einen anderen Tag", QDate(2003, 7, 2), "0", [](QAbstractItemView* r) { TagAnklicken(r, 10); },
         QDate(2003, 7, 10), "0"},
        {"0, Pfeil rechts", QDate(2003, 7, 2), "0", taste(Qt::Key_Right), QDate(2003, 7, 3), "0"},
        {"0, Bild ab", QDate(2003, 7, 2), "0", taste(Qt::Key_PageDown), QDate(2003, 8, 2), "0"},
        {"0, Pfeil über Neujahr", QDate(2003, 12, 31), "0", taste(Qt::Key_Right), QDate(2004, 1, 1), "0"},
        {"1990, Klick", QDate(2003, 7, 2), "1990", [](QAbstractItemView* r) { TagAnklicken(r, 10); },
         QDate(1990, 7, 10), "1990"},
        {"1990, Pfeil über Neujahr", QDate(2003, 12, 31), "1990", taste(Qt::Key_Right), QDate(1991, 1, 1), "1991"},
        {"1990, Bild auf über Neujahr", QDate(2003, 1, 15), "1990", taste(Qt::Key_PageUp), QDate(1989, 12, 15), "1989"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
        auto p = Starten();
        auto& ui = p->fenster.Ui();
        ui.Kalender->setSelectedDate(f.start);
        // From the list into the year field, its text marked whole and typed over, on into the
        // calendar.
        Tasten("\t\t");
        ASSERT_EQ(Fokus(), ui.Jahr_Edit);
        QTest::keyClick(Fokus(), Qt::Key_A, Qt::ControlModifier);
        Tasten(f.jahr + "\t");
        ASSERT_EQ(ui.Jahr_Edit->text(), f.jahr);
        auto* raster = Tagesraster(ui.Kalender);
        ASSERT_NE(raster, nullptr);
        ASSERT_EQ(Fokus(), raster);

        f.tun(raster);

        EXPECT_EQ(ui.Kalender->selectedDate().toString(Qt::ISODate).toStdString(),
                  f.datum.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ui.Jahr_Edit->text().toStdString(), f.feld);
        dialoge.eingaben = {QString("Neu")};
        p->fenster.PopupMenuPopup();
        p->fenster.NeuerGeburtstag1->trigger();
        AufzeichnenderMelder m;
        TGeburtstagTag t;
        GeburtstagSpeicher({dateien, uhr, m})
            .GeburtstagTag_Lesen(GeburtstagDateiName(f.datum.day(), f.datum.month()), t);
        EXPECT_TRUE(m.meldungen.empty());
        EXPECT_EQ(t.Geburtstage[0].Name.Text(), "Neu");
        EXPECT_EQ(t.Geburtstage[0].Jahr, QString(f.feld).toInt());
        p->fenster.hide();
    }
}

// Cancelling the input box of a new entry tells that nothing was saved.
TEST_F(FestoraFenster, AbbruchEinesNeuenEintragsWirdGemeldet) {
    auto p = Starten();
    p->fenster.PopupMenuPopup();
    p->fenster.NeuerGeburtstag1->trigger();
    EXPECT_EQ(dialoge.protokoll, (std::vector<TestDialoge::Eintrag>{
                                     {"Eingabe", "Neuer Geburtstag|Name eingeben:|"},
                                     {"Information", festora::Meldung_Kein_Name}}));
    EXPECT_FALSE(std::filesystem::exists("02. 07.dat"));
}

// A screen reader finds a name for every control of the window, and hears one for each
// stop as the user Tabs round it.
TEST_F(FestoraFenster, JedesBedienelementHatEinenNamen) {
    Schreiben(2, 7, {{"Anna", 1990}});
    auto p = Starten();
    auto& ui = p->fenster.Ui();
    EXPECT_EQ(Unbenannte_Bedienelemente(&p->fenster), std::vector<std::string>{});
    EXPECT_EQ(Name(ui.Geburtstage_ListBox), "Geburtstage");
    EXPECT_EQ(Name(ui.Jahr_Edit), "Geburtsjahr");
    EXPECT_EQ(Wert(ui.Jahr_Edit), "2003");
    EXPECT_EQ(Beschriftet_Von(ui.Monat_ComboBox), ui.Monat_Label);
    EXPECT_EQ(Beschriftet_Von(ui.Jahr_Edit), ui.Jahr_Label);
    std::vector<std::string> pfeile;
    for (QToolButton* b : ui.Jahr_UpDown->findChildren<QToolButton*>()) pfeile.push_back(Name(b));
    EXPECT_EQ(pfeile, (std::vector<std::string>{"Jahr erhöhen", "Jahr verringern"}));

    QTest::mouseClick(ui.Geburtstage_ListBox->viewport(), Qt::LeftButton); // where the user starts the round
    // The month list speaks its item where the platform says so (Linux), else its label.
    auto namen = Namen_Beim_Tabben(&p->fenster);
    ASSERT_EQ(namen.size(), 6u);
    EXPECT_FALSE(namen[1].empty());
    namen[1] = "Monat";
    EXPECT_EQ(namen, (std::vector<std::string>{"Geburtstage", "Monat", "Geburtsjahr", "Kalender", "Info", "Ende"}));
}

// The working folder renamed while a day is shown: said once, the names stay as last read,
// greyed, and no change is saved into the renamed folder; back under its name, all is as
// before and a new name is saved there.
TEST_F(FestoraFenster, ArbeitsordnerWegUndWiederDa) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lässt den Ordner, in dem ein Programm arbeitet, nicht umbenennen; dort geht er "
                    "nur als Netzlaufwerk verloren";
#endif
    Schreiben(2, 7, {{"Anna", 1990}});
    auto p = Starten();
    auto* liste = p->fenster.Ui().Geburtstage_ListBox;
    ASSERT_EQ(Liste(*p), QStringList{"Anna"});
    const std::string pfad = ordner.pfad(), weg = ordner.pfad() + ".weg";
    const auto vorher = DateiBytes("02. 07.dat");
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
    EXPECT_NE(dialoge.protokoll[0].text.find("Die Liste zeigt die Geburtstage"), std::string::npos);
    EXPECT_EQ(Liste(*p), QStringList{"Anna"});
    EXPECT_FALSE(liste->isEnabled());
    // No menu on a greyed list, and the model refuses a change all the same: nothing lands in
    // the renamed folder.
    dialoge.eingaben = {QString("Bert")};
    EXPECT_FALSE(Kontextmenue_Waehlen(liste->viewport(), {10, 10}, Qt::Key_N));
    EXPECT_FALSE(p->modell.Aenderbar());
    EXPECT_NE(dialoge.protokoll.back().text.find("nicht gespeichert"), std::string::npos);
    EXPECT_NE(dialoge.protokoll.back().text.find("lassen sich die Geburtstage wieder ändern"), std::string::npos);
    p->modell.Geburtstag_Uebernehmen(1, std::string("Bert"), 1980, 2, 7);
    EXPECT_EQ(DateiBytes(weg + "/02. 07.dat"), vorher);
    EXPECT_FALSE(std::filesystem::exists(pfad)) << "ein Ersatzordner wurde angelegt";

    dialoge.protokoll.clear();
    std::filesystem::rename(weg, pfad);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liste->isEnabled(); }, 2500));
    EXPECT_EQ(Liste(*p), QStringList{"Anna"});
    EXPECT_TRUE(dialoge.protokoll.empty());
    dialoge.eingaben = {QString("Bert")};
    EXPECT_TRUE(Kontextmenue_Waehlen(liste->viewport(), {10, 10}, Qt::Key_N));
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Bert"}));
    EXPECT_NE(DateiBytes(pfad + "/02. 07.dat"), vorher);
}

// A folder that is removed and made anew under its name (a network drive mounted again) is
// another folder than the one the program stayed in: Festora goes into it, shows its day and
// saves there.
TEST_F(FestoraFenster, ArbeitsordnerNeuEingehaengt) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lässt den Ordner, in dem ein Programm arbeitet, nicht entfernen";
#endif
    Schreiben(2, 7, {{"Anna", 1990}});
    auto p = Starten();
    auto* liste = p->fenster.Ui().Geburtstage_ListBox;
    const std::string pfad = ordner.pfad(), gerettet = ordner.pfad() + ".kopie";
    std::filesystem::create_directory(gerettet);
    {
        AufzeichnenderMelder m;
        Ablegen(GeburtstagSpeicher({dateien, uhr, m}), gerettet + "/02. 07.dat",
                GeburtstagTag_Mit({{"Anna", 1990}, {"Carla", 2001}}));
    }
    std::filesystem::remove_all(pfad);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !liste->isEnabled(); }, 2500));
    EXPECT_EQ(Liste(*p), QStringList{"Anna"});
    ASSERT_EQ(dialoge.protokoll.size(), 1u);

    std::filesystem::rename(gerettet, pfad);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liste->isEnabled(); }, 2500));
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Carla"}));
    EXPECT_EQ(dialoge.protokoll.size(), 1u);
    dialoge.eingaben = {QString("Bert")};
    EXPECT_TRUE(Kontextmenue_Waehlen(liste->viewport(), {10, 10}, Qt::Key_N));
    EXPECT_EQ(Liste(*p), (QStringList{"Anna", "Bert", "Carla"}));
    ASSERT_EQ(dialoge.protokoll.size(), 2u); // the input box, and no message
    EXPECT_EQ(dialoge.protokoll[1].art, "Eingabe");
    dateistrg::TGeburtstagTag t;
    AufzeichnenderMelder m;
    GeburtstagSpeicher({dateien, uhr, m}).GeburtstagTag_Lesen(pfad + "/02. 07.dat", t);
    EXPECT_EQ(GeburtstagTag_Anzahl(t), 3);
}

} // namespace
