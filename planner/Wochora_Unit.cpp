/*
 * Builds the program from its services and runs the week window. The window shows the model's
 * seven days in seven lists and sends the context menu, keys and double clicks through one
 * sequence: Aenderbar, then prepare, then the editor, then take over or delete. Paging and the
 * go-to dialog read the week anew. A timer reloads files changed by other programs and keeps the
 * user's mark on the same appointment.
 */
#include "Wochora_Unit.h"
#include "Anwendung.h"
#include "Druckdialog.h"
#include "Listentasten.h"
#include "Zeichensatz.h"
#include "Zeitlesen.h"
#include "ui_TerminBearbeiten_Unit.h"
#include "ui_Wochora_Unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

using namespace dateistrg;

// C++ initializes members in their declaration order, not this list's, so speicher, modell and
// fenster must be declared before the members built from them.
Wochora_Programm::Wochora_Programm(Dienste d)
    : dienste(d), speicher({d.dateien, d.uhr, d.dialoge}), modell(speicher, d.uhr), fenster(*this),
      editor(modell, d.dialoge, &fenster), info(Programm::Wochora, d.starter, &fenster),
      geheZu(modell, d, &fenster), drucker(planer::Standard_Drucker()) {}

TWochora_Fenster::TWochora_Fenster(Wochora_Programm& programm)
    : ui_(std::make_unique<Ui::TWochora_Fenster>()), p_(programm) {
    ui_->setupUi(this);
    gemeinsam::Festes_Fenster(this, true);
    // Index d of listen_ is the model's day number, 0 for Monday to 6 for Sunday.
    listen_ = {ui_->Mo_Termine_ListView, ui_->Di_Termine_ListView, ui_->Mi_Termine_ListView,
               ui_->Do_Termine_ListView, ui_->Fr_Termine_ListView, ui_->Sa_Termine_ListView,
               ui_->So_Termine_ListView};
    for (QLabel* l : {ui_->Montag_Label, ui_->Dienstag_Label, ui_->Mittwoch_Label, ui_->Donnerstag_Label,
                      ui_->Freitag_Label, ui_->Samstag_Label, ui_->Sonntag_Label})
        gemeinsam::Tageslabel_Einrichten(l);

    PopupMenu = new QMenu(this);
    NeuTermin_MenuItem = PopupMenu->addAction(QStringLiteral("&Neuer Termin"));
    TerminBearbeiten_MenuItem = PopupMenu->addAction(QStringLiteral("Termin &bearbeiten"));
    TerminLoeschen_MenuItem = PopupMenu->addAction(QStringLiteral("Termin &löschen"));
    connect(NeuTermin_MenuItem, &QAction::triggered, this, &TWochora_Fenster::NeuerTermin_MenuItemClick);
    connect(TerminBearbeiten_MenuItem, &QAction::triggered, this, &TWochora_Fenster::Terminbearbeiten_MenuItemClick);
    connect(TerminLoeschen_MenuItem, &QAction::triggered, this, &TWochora_Fenster::TerminLoeschen_MenuItemClick);

    for (int d = 0; d < 7; ++d) {
        QTreeWidget* l = listen_[d];
        gemeinsam::Liste_Einrichten(l);
        const QString titel[3] = {QStringLiteral("Anfang"), QStringLiteral("Ende"), QStringLiteral("Termin")};
        // The description column starts wide; TabellenGroesseAnpassen narrows it by row count
        // after each fill.
        const int breiten[3] = {60, 60, planer::Breite_Termin_Breit};
        gemeinsam::Spalten_Setzen(l, titel, breiten);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // PopupMenuPopup runs first, so the menu acts on this list's day and its items fit its
        // rows and mark.
        connect(l, &QWidget::customContextMenuRequested, this, [this, d](const QPoint& pos) {
            PopupMenuPopup(d);
            PopupMenu->exec(listen_[d]->viewport()->mapToGlobal(pos));
        });
        // Double clicks are taken on the viewport, where eventFilter handles them.
        l->viewport()->installEventFilter(this);
        // The keys reach the same three actions, and the last entry prepares the menu state for
        // day d first.
        gemeinsam::Listentasten_Einrichten(l, {NeuTermin_MenuItem, TerminBearbeiten_MenuItem,
                                               TerminLoeschen_MenuItem, [this, d] { PopupMenuPopup(d); }});
    }
    for (QPushButton* b : {ui_->Geburtstage_Button, ui_->Info_Button, ui_->Rozova_Button, ui_->Ende_Button,
                           ui_->PreviousWeek_Button, ui_->GeheZu_Button, ui_->NextWeek_Button})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });

    auto* drucken = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(drucken, &QShortcut::activated, this, &TWochora_Fenster::Woche_Drucken);

    // Until this is set, the model redraws no list on its own.
    p_.modell.Tag_Anzeigen = [this](int d) { SchreibeTerminListe(d); };
    // Greyed while the working folder is away: the days shown are what was last read.
    p_.modell.Ordner_Anzeigen = [this] {
        for (QTreeWidget* l : listen_) l->setEnabled(!p_.modell.Ordner_Fehlt);
    };

    // Another planner on the same folder, perhaps on another computer: a network folder
    // sends no change notices, so the shown files are looked at, cheaply, once a second.
    nachschau_ = new QTimer(this);
    nachschau_->setObjectName(QStringLiteral("Nachschau"));
    nachschau_->setInterval(planer::Nachschau_Abstand);
    // The timer starts in FormShow, after the first load.
    connect(nachschau_, &QTimer::timeout, this, &TWochora_Fenster::Aenderungen_Zeigen);
}

void TWochora_Fenster::Aenderungen_Zeigen() {
    // An open dialog works on the day as it was; the menu or a message box the same.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || !isVisible()) return;
    // Marks are remembered by appointment, not by row, since a reload clears the selection and
    // rows may shift.
    std::array<int, 7> zeile{};
    std::array<TTermin, 7> markiert{};
    for (int d = 0; d < 7; ++d)
        if ((zeile[d] = Markierte_Zeile(d)) >= 0) markiert[d] = p_.modell.Woche[d].Termine[zeile[d]];
    for (const int d : p_.modell.Aenderungen_Laden()) {
        SchreibeTerminListe(d);
        // The user's mark stays on the appointment it was on, where that is still there.
        const int k = zeile[d] < 0 ? -1 : planer::Termin_Finden(p_.modell.Woche[d], markiert[d], zeile[d]);
        if (k >= 0) listen_[d]->setCurrentItem(listen_[d]->topLevelItem(k));
    }
}

TWochora_Fenster::~TWochora_Fenster() = default;

void TWochora_Fenster::Woche_Drucken() {
    // The printout shows the days as the model holds them now, without reading the files anew.
    const std::string fehler = p_.drucker->Drucken(this, planer::Druckwoche_Von(p_.modell));
    if (!fehler.empty()) p_.dienste.dialoge.Fehler(fehler);
}

// FormShow runs on the first show only, not again when the window is shown after being hidden.
void TWochora_Fenster::showEvent(QShowEvent* e) {
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
    QWidget::showEvent(e);
}

void TWochora_Fenster::FormShow() {
    auto fehlt = [this](const char* datei) {
        return !plattform::Programm_Suchen(p_.dienste.dateien, datei, p_.dienste.programmordner);
    };
    // A missing helper program has its button disabled and is reported through the store's error
    // report.
    if (fehlt("Rozova.exe")) {
        ui_->Rozova_Button->setEnabled(false);
        p_.speicher.Fehler_Melden(code::RozovaFehlt);
    }
    if (fehlt("Festora.exe")) {
        ui_->Geburtstage_Button->setEnabled(false);
        p_.speicher.Fehler_Melden(code::FestoraFehlt);
    }
    // Wochenstart must come before the labels and the load, and the lists are filled only after
    // Laden.
    TerminTag_Leeren(p_.modell.Bearbeitungstag);
    p_.modell.Wochenstart();
    ZeigeWoche();
    p_.modell.Laden();
    for (int d = 0; d < 7; ++d) SchreibeTerminListe(d);
    nachschau_->start();
}

void TWochora_Fenster::Woche_Neu_Zeigen() {
    p_.modell.Laden();
    ZeigeWoche();
    for (int d = 0; d < 7; ++d) SchreibeTerminListe(d);
}

// Buttons that leave the week unchanged return early; the paging buttons and the go-to dialog fall
// through to the reload.
void TWochora_Fenster::ButtonClick(QPushButton* b) {
    if (b == ui_->NextWeek_Button) {
        p_.modell.Naechste_Woche();
    } else if (b == ui_->PreviousWeek_Button) {
        p_.modell.Vorherige_Woche();
    } else if (b == ui_->GeheZu_Button) {
        p_.geheZu.exec();
    } else if (b == ui_->Ende_Button) {
        close();
        return;
    } else if (b == ui_->Rozova_Button) {
        gemeinsam::Programm_Starten(p_.dienste.starter, "Rozova.exe");
        return;
    } else if (b == ui_->Geburtstage_Button) {
        gemeinsam::Programm_Starten(p_.dienste.starter, "Festora.exe");
        return;
    } else if (b == ui_->Info_Button) {
        p_.info.exec();
        return;
    }
    // Paging and the go-to dialog, confirmed or not, read the week anew from its files.
    Woche_Neu_Zeigen();
}

void TWochora_Fenster::closeEvent(QCloseEvent* e) {
    // An ignored close event keeps the window and the program running.
    if (p_.dienste.dialoge.Bestaetigen("Möchten Sie den Wochora wirklich beenden?"))
        e->accept();
    else
        e->ignore();
}

void TWochora_Fenster::ZeigeWoche() {
    QLabel* labels[7] = {ui_->Montag_Label,  ui_->Dienstag_Label, ui_->Mittwoch_Label, ui_->Donnerstag_Label,
                         ui_->Freitag_Label, ui_->Samstag_Label,  ui_->Sonntag_Label};
    for (int d = 0; d < 7; ++d) {
        labels[d]->setText(QString::fromStdString(p_.modell.Tagestitel(d)));
        labels[d]->adjustSize();
        // A screen reader names each list by its day, also after paging.
        gemeinsam::Beschriften(labels[d], listen_[d]);
    }
}

void TWochora_Fenster::SchreibeTerminListe(int d) {
    QTreeWidget* l = listen_[d];
    l->clear();
    for (const auto& z : TerminZeilen(p_.modell.Woche[d]))
        gemeinsam::Zeile_Hinzufuegen(l, QString::fromStdString(z.Anfang), QString::fromStdString(z.Ende),
                                     gemeinsam::AusCp1252(z.Termin));
    // A list filled anew has no row marked: the menu must never offer a row the user did
    // not pick.
    l->setCurrentItem(nullptr);
    l->clearSelection();
    // The column width depends on the row count, so it is set after filling.
    TabellenGroesseAnpassen(d);
}

void TWochora_Fenster::TabellenGroesseAnpassen(int d) {
    listen_[d]->setColumnWidth(2, planer::Beschreibungsbreite(d, listen_[d]->topLevelItemCount()));
}

// The selection is used, not the current item, so a list with nothing selected gives -1.
int TWochora_Fenster::Markierte_Zeile(int d) const {
    const auto markiert = listen_[d]->selectedItems();
    return markiert.isEmpty() ? -1 : listen_[d]->indexOfTopLevelItem(markiert.front());
}

void TWochora_Fenster::PopupMenuPopup(int d) {
    menueTag_ = d;
    // A full day offers no new appointment; Neu_Vorbereiten relies on a free slot.
    NeuTermin_MenuItem->setEnabled(listen_[d]->topLevelItemCount() < planer::Max_Termine);
    const bool markiert = Markierte_Zeile(d) >= 0;
    TerminBearbeiten_MenuItem->setEnabled(markiert);
    TerminLoeschen_MenuItem->setEnabled(markiert);
}

void TWochora_Fenster::Wochentagausgabe_TerminBearbeiten(int d) {
    p_.editor.Ui().Wochentag_Label->setText(QString::fromStdString(p_.modell.Tagestitel(d)));
}

void TWochora_Fenster::NeuerTermin_MenuItemClick() {
    const int d = menueTag_;
    // Before the editor: the user should not type what cannot be saved.
    if (!p_.modell.Aenderbar(d)) return;
    p_.modell.Neu_Vorbereiten(d);
    Wochentagausgabe_TerminBearbeiten(d);
    auto& e = p_.editor.Ui();
    p_.editor.Objekte_Aktiviert();
    p_.editor.setWindowTitle(QStringLiteral("Termin erstellen"));
    e.Beschreibung_Edit->clear();
    e.OK_Button->setEnabled(false);
    // Both times start at midnight.
    e.Anfang_MaskEdit->Text_Setzen("00:00");
    e.End_MaskEdit->Text_Setzen("00:00");
    p_.editor.exec();
    // Bearbeitung_OK was reset by Neu_Vorbereiten, so only a confirmed editor leads to a save.
    if (p_.modell.Bearbeitung_OK != 0) p_.modell.Termin_Uebernehmen(d);
}

void TWochora_Fenster::Terminbearbeiten_MenuItemClick() {
    const int d = menueTag_;
    const int zeile = Markierte_Zeile(d);
    // Keys can reach this with no row marked, hence the check before asking the model.
    if (zeile < 0 || !p_.modell.Aenderbar(d)) return;
    p_.modell.Bearbeiten_Vorbereiten(d, zeile);
    Wochentagausgabe_TerminBearbeiten(d);
    p_.editor.setWindowTitle(QStringLiteral("Termin bearbeiten"));
    p_.editor.Objekte_Aktiviert();
    p_.editor.Ui().OK_Button->setEnabled(true);
    p_.editor.Termin_Laden();
    p_.editor.exec();
    if (p_.modell.Bearbeitung_OK != 0) p_.modell.Termin_Uebernehmen(d);
}

void TWochora_Fenster::TerminLoeschen_MenuItemClick() {
    const int d = menueTag_;
    const int zeile = Markierte_Zeile(d);
    if (zeile < 0 || !p_.modell.Aenderbar(d)) return;
    if (!p_.dienste.dialoge.Bestaetigen("Möchten Sie den markierten Termin wirklich löschen?")) return;
    // The model deletes the appointment found by value, so rows shifted meanwhile by another
    // program do not delete a different one.
    p_.modell.Termin_Loeschen(d, zeile);
}

void TWochora_Fenster::Termine_ListViewDblClick(int d) {
    menueTag_ = d;
    // A double click edits only when its list has rows and a mark.
    if (listen_[d]->topLevelItemCount() > 0 && Markierte_Zeile(d) >= 0) Terminbearbeiten_MenuItemClick();
}

bool TWochora_Fenster::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (int d = 0; d < 7; ++d)
            if (o == listen_[d]->viewport()) {
                // Only a double click on a row edits it; the press before has selected it.
                if (!listen_[d]->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint())) break;
                Termine_ListViewDblClick(d);
                // Taken here: the list, filled anew meanwhile, would take the click for a
                // press on whatever row now lies under the mouse and mark it.
                return true;
            }
    // All other events go on to the normal handling.
    return QWidget::eventFilter(o, e);
}
