#include "Geburtstag_Unit.h"
#include "QtTesthilfe.h"
#include "TestDialoge.h"
#include "Testhilfe.h"
#include "ui_Geburtstag_Unit.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>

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
        GeburtstagSpeicher({dateien, uhr, m}).GeburtstagTag_Schreiben(GeburtstagDateiName(tag, monat), t);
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

} // namespace
