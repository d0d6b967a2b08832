#pragma once
// The planner's main window: one week, Monday to Sunday, with each day's appointments.

#include "GeheZu_Unit.h"
#include "Info_Unit.h"
#include "TerminBearbeiten_Unit.h"
#include "WochenModell.h"
#include "Wochendruck.h"
#include "Dienste.h"

#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class Wochora_Programm;

namespace Ui {
class TWochora_Fenster;
}

class TWochora_Fenster : public QWidget {
    Q_OBJECT
public:
    explicit TWochora_Fenster(Wochora_Programm& programm);
    ~TWochora_Fenster() override;
    Ui::TWochora_Fenster& Ui() { return *ui_; }

    QTreeWidget* Liste(int d) const { return listen_[d]; }
    QMenu* PopupMenu = nullptr;
    QAction* NeuTermin_MenuItem = nullptr;
    QAction* TerminBearbeiten_MenuItem = nullptr;
    QAction* TerminLoeschen_MenuItem = nullptr;

    void FormShow();
    void ButtonClick(QPushButton* sender);
    void ZeigeWoche();
    void SchreibeTerminListe(int d);
    void TabellenGroesseAnpassen(int d);

    // The list on which the context menu opens decides the day of the commands.
    void PopupMenuPopup(int d);
    void NeuerTermin_MenuItemClick();
    void Terminbearbeiten_MenuItemClick();
    void TerminLoeschen_MenuItemClick();
    void Termine_ListViewDblClick(int d);
    // Shows what other programs saved to the shown days; waits while a dialog is open.
    void Aenderungen_Zeigen();
    // Ctrl+P: the shown week, as the window shows it, to paper or a PDF file.
    void Woche_Drucken();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int Markierte_Zeile(int d) const;
    void Wochentagausgabe_TerminBearbeiten(int d);
    void Woche_Neu_Zeigen();

    std::unique_ptr<Ui::TWochora_Fenster> ui_;
    Wochora_Programm& p_;
    std::array<QTreeWidget*, 7> listen_{};
    QTimer* nachschau_ = nullptr;
    int menueTag_ = 0;
    bool gezeigt_ = false;
};

// The planner's windows in the order of their creation, and what they share.
class Wochora_Programm {
public:
    explicit Wochora_Programm(Dienste d);

    Dienste dienste;
    dateistrg::TerminSpeicher speicher;
    planer::TWochenModell modell;
    TWochora_Fenster fenster;
    TTerminBearbeiten_Fenster editor;
    TInfo_Fenster info;
    TGeheZu_Fenster geheZu;
    // The way to paper; tests put in their own.
    std::unique_ptr<planer::Drucker> drucker;
};
