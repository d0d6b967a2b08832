#include "Geburtstag_Unit.h"
#include "Anwendung.h"
#include "Listentasten.h"
#include "Zeichensatz.h"
#include "ui_Geburtstag_Unit.h"

#include <QApplication>
#include <QMenu>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>

using namespace dateistrg;

Festora_Programm::Festora_Programm(Dienste d)
    : dienste(d), speicher({d.dateien, d.uhr, d.dialoge}), modell(speicher), fenster(*this),
      info(Programm::Festora, d.starter, &fenster) {}

TGeburtstag_Fenster::TGeburtstag_Fenster(Festora_Programm& programm)
    : ui_(std::make_unique<Ui::TGeburtstag_Fenster>()), p_(programm) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(380, 221);
    ui_->Jahr_UpDown->Verbinden(ui_->Jahr_Edit);
    gemeinsam::Beschriften(ui_->Geburtstage_Label, ui_->Geburtstage_ListBox);
    gemeinsam::Beschriften(ui_->Monat_Label, ui_->Monat_ComboBox);
    gemeinsam::Beschriften(ui_->Jahr_Label, ui_->Jahr_Edit);
    // The calendar has no label; its day grid, which takes its focus, is named too.
    ui_->Kalender->setAccessibleName(QStringLiteral("Kalender"));
    if (QWidget* tage = ui_->Kalender->focusProxy()) tage->setAccessibleName(QStringLiteral("Kalender"));
    // The calendar shows today from the start.
    ui_->Kalender->setSelectedDate(QDate(1, 1, 1));
    const Datum heute = DatumVon(p_.dienste.uhr.jetzt());
    ui_->Kalender->setSelectedDate(QDate(static_cast<int>(heute.year()), static_cast<int>(unsigned(heute.month())),
                                         static_cast<int>(unsigned(heute.day()))));
    kalenderJahr_ = ui_->Kalender->Jahr();

    PopupMenu = new QMenu(this);
    NeuerGeburtstag1 = PopupMenu->addAction(QStringLiteral("&Neuer Geburtstag"));
    Geburtstagbearbeiten1 = PopupMenu->addAction(QStringLiteral("Geburtstag &bearbeiten"));
    Geburtstaglschen1 = PopupMenu->addAction(QStringLiteral("Geburtstag &löschen"));
    for (QAction* a : {NeuerGeburtstag1, Geburtstagbearbeiten1, Geburtstaglschen1})
        connect(a, &QAction::triggered, this, [this, a] { GeburtstagAktionClick(a); });
    ui_->Geburtstage_ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Geburtstage_ListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenuPopup();
        PopupMenu->exec(ui_->Geburtstage_ListBox->viewport()->mapToGlobal(pos));
    });
    gemeinsam::Gekuerzte_Zellen_Zeigen(ui_->Geburtstage_ListBox);
    gemeinsam::Listentasten_Einrichten(ui_->Geburtstage_ListBox, {NeuerGeburtstag1, Geburtstagbearbeiten1,
                                                                  Geburtstaglschen1, [this] { PopupMenuPopup(); }});

    connect(ui_->Jahr_Edit, &QLineEdit::textChanged, this, &TGeburtstag_Fenster::Jahr_EditChange);
    // Only the user's choice runs the handler; the program's own selection does not.
    connect(ui_->Monat_ComboBox, &QComboBox::activated, this, &TGeburtstag_Fenster::Monat_ComboBoxChange);
    connect(ui_->Kalender, &TKalender::Geaendert, this, &TGeburtstag_Fenster::KalenderChange);
    connect(ui_->Geburtstage_ListBox, &QListWidget::itemSelectionChanged, this,
            &TGeburtstag_Fenster::Geburtstage_ListBoxClick);
    connect(ui_->Info_Button, &QPushButton::clicked, this, [this] { p_.info.exec(); });
    connect(ui_->Ende_Button, &QPushButton::clicked, this, &QWidget::close);
    p_.modell.Liste_Anzeigen = [this] { GeburtstagsListe_Aktualisieren(); };
    // Greyed while the working folder is away: the names shown are what was last read.
    p_.modell.Ordner_Anzeigen = [this] { ui_->Geburtstage_ListBox->setEnabled(!p_.modell.Ordner_Fehlt); };

    // Another Festora on the same folder, perhaps on another computer: a network folder
    // sends no change notices, so the shown day's file is looked at, cheaply, once a second.
    nachschau_ = new QTimer(this);
    nachschau_->setObjectName(QStringLiteral("Nachschau"));
    nachschau_->setInterval(festora::Nachschau_Abstand);
    connect(nachschau_, &QTimer::timeout, this, &TGeburtstag_Fenster::Aenderung_Zeigen);
}

void TGeburtstag_Fenster::Aenderung_Zeigen() {
    // The input box and the menu work on the day as it was; a message box the same.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || !isVisible()) return;
    const int zeile = Markierte_Zeile();
    const festora::TGeburtstag markiert =
        zeile >= 0 ? p_.modell.Aktueller_Tag.Geburtstage[zeile] : festora::TGeburtstag{};
    if (!p_.modell.Aenderung_Laden()) return;
    GeburtstagsListe_Aktualisieren();
    // The mark stays on the name it was on, where that is still there; the year field keeps
    // what the user may have typed.
    const int k = zeile < 0 ? -1 : festora::Geburtstag_Finden(p_.modell.Aktueller_Tag, markiert, zeile);
    if (k >= 0) {
        const QSignalBlocker still(ui_->Geburtstage_ListBox);
        ui_->Geburtstage_ListBox->setCurrentRow(k);
    }
}

TGeburtstag_Fenster::~TGeburtstag_Fenster() = default;

void TGeburtstag_Fenster::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!aktiviert_) {
        aktiviert_ = true;
        FormActivate();
    }
}

void TGeburtstag_Fenster::FormActivate() {
    const Datum heute = DatumVon(p_.dienste.uhr.jetzt());
    ui_->Jahr_UpDown->Position_Setzen(static_cast<int>(heute.year()));
    ui_->Monat_ComboBox->setCurrentIndex(static_cast<int>(static_cast<unsigned>(heute.month())) - 1);
    Tag_Laden();
    nachschau_->start();
}

void TGeburtstag_Fenster::Jahr_EditChange() {
    // A year field of 0 leaves the calendar's year alone.
    ui_->Kalender->Jahr_Setzen(ui_->Jahr_UpDown->Position());
}

void TGeburtstag_Fenster::Monat_ComboBoxChange() {
    const int monat = ui_->Monat_ComboBox->currentIndex() + 1;
    // A new month reaches the calendar, whose change loads the day; the same month again
    // loads it here. Either way once, so that a file's message never comes twice.
    if (monat != ui_->Kalender->Monat())
        ui_->Kalender->Monat_Setzen(monat);
    else
        Tag_Laden();
}

void TGeburtstag_Fenster::KalenderChange() {
    // Keys, clicks on a neighbouring month's day and the program alike end here: the month
    // list follows the calendar, so that it shows the day that is saved.
    const int monat = ui_->Kalender->Monat() - 1, jahr = ui_->Kalender->Jahr();
    if (ui_->Monat_ComboBox->currentIndex() != monat) ui_->Monat_ComboBox->setCurrentIndex(monat);
    // The year field is the birth year that the next entry gets, and it moves the calendar,
    // not the other way round: it follows only when the calendar's own keys take it into
    // another year (an arrow over New Year, the page keys), and a 0, the year unknown, stays.
    if (jahr != kalenderJahr_) {
        kalenderJahr_ = jahr;
        const int feld = ui_->Jahr_UpDown->Position();
        if (feld != 0 && feld != jahr) ui_->Jahr_UpDown->Position_Setzen(jahr);
    }
    Tag_Laden();
}

void TGeburtstag_Fenster::Tag_Laden() {
    Monatsmarken_Zeigen();
    p_.modell.Tag_Laden(ui_->Kalender->Tag(), ui_->Kalender->Monat());
    GeburtstagsListe_Aktualisieren();
}

void TGeburtstag_Fenster::GeburtstagsListe_Aktualisieren() {
    QListWidget* l = ui_->Geburtstage_ListBox;
    const QSignalBlocker still(l);
    l->clear();
    for (const auto& n : p_.modell.Namen()) l->addItem(gemeinsam::AusCp1252(n));
    Tagesmarke_Zeigen();
}

void TGeburtstag_Fenster::Monatsmarken_Zeigen() {
    const QDate d = ui_->Kalender->selectedDate();
    const QDate erster(d.year(), d.month(), 1);
    if (erster == markiert_) return;
    markiert_ = erster;
    if (d.month() != markenMonat_ || d.daysInMonth() != markenLaenge_) {
        markenTage_ = p_.modell.Belegte_Tage(d.month(), d.year());
        markenMonat_ = d.month();
        markenLaenge_ = d.daysInMonth();
    }
    // The format of every date back to the calendar's own, then the month's days in bold.
    ui_->Kalender->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat fett;
    fett.setFontWeight(QFont::Bold);
    for (const int tag : markenTage_) ui_->Kalender->setDateTextFormat(QDate(d.year(), d.month(), tag), fett);
}

void TGeburtstag_Fenster::Tagesmarke_Zeigen() {
    // The list shows the day as it was just read or saved: its mark follows without a read.
    const QDate d = ui_->Kalender->selectedDate();
    if (QDate(d.year(), d.month(), 1) != markiert_) return;
    const bool belegt = p_.modell.Anzahl() > 0;
    const auto stelle = std::lower_bound(markenTage_.begin(), markenTage_.end(), d.day());
    const bool war = stelle != markenTage_.end() && *stelle == d.day();
    if (belegt && !war) markenTage_.insert(stelle, d.day());
    if (!belegt && war) markenTage_.erase(stelle);
    QTextCharFormat format;
    if (belegt) format.setFontWeight(QFont::Bold);
    ui_->Kalender->setDateTextFormat(d, format);
}

int TGeburtstag_Fenster::Markierte_Zeile() const {
    const auto markiert = ui_->Geburtstage_ListBox->selectedItems();
    return markiert.isEmpty() ? -1 : ui_->Geburtstage_ListBox->row(markiert.front());
}

void TGeburtstag_Fenster::Geburtstage_ListBoxClick() {
    const int i = Markierte_Zeile();
    if (i < 0) return;
    ui_->Jahr_UpDown->Position_Setzen(p_.modell.Aktueller_Tag.Geburtstage[i].Jahr);
}

void TGeburtstag_Fenster::PopupMenuPopup() {
    NeuerGeburtstag1->setEnabled(ui_->Geburtstage_ListBox->count() < festora::Max_Geburtstage);
    const bool markiert = Markierte_Zeile() >= 0;
    Geburtstagbearbeiten1->setEnabled(markiert);
    Geburtstaglschen1->setEnabled(markiert);
}

void TGeburtstag_Fenster::GeburtstagAktionClick(QAction* sender) {
    const int k = Markierte_Zeile();
    // Before the input box: the user should not type what cannot be saved.
    if ((sender == NeuerGeburtstag1 || k >= 0) && !p_.modell.Aenderbar()) return;
    if (sender == NeuerGeburtstag1) {
        Geburtstag_Bearbeiten(ui_->Geburtstage_ListBox->count(), {});
    } else if (sender == Geburtstagbearbeiten1 && k >= 0) {
        Geburtstag_Bearbeiten(k, p_.modell.Aktueller_Tag.Geburtstage[k].Name.Text());
    } else if (sender == Geburtstaglschen1 && k >= 0) {
        if (p_.dienste.dialoge.Bestaetigen("Möchten Sie den markierten Geburtstag wirklich löschen?"))
            p_.modell.Geburtstag_Loeschen(k, ui_->Kalender->Tag(), ui_->Kalender->Monat());
    }
}

void TGeburtstag_Fenster::Geburtstag_Bearbeiten(int index, const std::string& name) {
    const QString titel = name.empty() ? QStringLiteral("Neuer Geburtstag") : QStringLiteral("Geburtstag bearbeiten");
    const auto text = p_.dienste.dialoge.Eingabe(titel, QStringLiteral("Name eingeben:"), gemeinsam::AusCp1252(name));
    std::optional<std::string> eingabe;
    if (text) eingabe = gemeinsam::NachCp1252(*text);
    p_.modell.Geburtstag_Uebernehmen(index, eingabe, ui_->Jahr_UpDown->Position(), ui_->Kalender->Tag(),
                                     ui_->Kalender->Monat());
}
