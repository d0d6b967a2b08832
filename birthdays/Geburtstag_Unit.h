#pragma once
// The birthday planner's only window.

#include "Dienste.h"
#include "GeburtstagModell.h"
#include "Info_Unit.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class Festora_Programm;

namespace Ui {
class TGeburtstag_Fenster;
}

class TGeburtstag_Fenster : public QWidget {
    Q_OBJECT
public:
    explicit TGeburtstag_Fenster(Festora_Programm& programm);
    ~TGeburtstag_Fenster() override;
    Ui::TGeburtstag_Fenster& Ui() { return *ui_; }

    QMenu* PopupMenu = nullptr;
    QAction* NeuerGeburtstag1 = nullptr;
    QAction* Geburtstagbearbeiten1 = nullptr;
    QAction* Geburtstaglschen1 = nullptr;

    void FormActivate();
    void Jahr_EditChange();
    void Monat_ComboBoxChange();
    void KalenderChange();
    void Tag_Laden();
    void GeburtstagsListe_Aktualisieren();
    void Geburtstage_ListBoxClick();
    void PopupMenuPopup();
    void GeburtstagAktionClick(QAction* sender);
    void Geburtstag_Bearbeiten(int index, const std::string& name);
    // Shows what another program saved to the shown day; waits while a dialog is open.
    void Aenderung_Zeigen();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int Markierte_Zeile() const;
    // The days of the shown month that hold birthdays stand in bold: read when the calendar
    // shows another month, kept for the shown day as the list changes.
    void Monatsmarken_Zeigen();
    void Tagesmarke_Zeigen();

    std::unique_ptr<Ui::TGeburtstag_Fenster> ui_;
    Festora_Programm& p_;
    bool aktiviert_ = false;
    QTimer* nachschau_ = nullptr;
    int kalenderJahr_ = 0; // the calendar's year when it last changed its date
    QDate markiert_;       // the first of the month whose marks are shown
    // The days that hold birthdays, read for this month of this length: the same month of
    // another year (the year field typed digit by digit) needs no new read.
    std::vector<int> markenTage_;
    int markenMonat_ = 0, markenLaenge_ = 0;
};

class Festora_Programm {
public:
    explicit Festora_Programm(Dienste d);

    Dienste dienste;
    dateistrg::GeburtstagSpeicher speicher;
    festora::TGeburtstagModell modell;
    TGeburtstag_Fenster fenster;
    TInfo_Fenster info;
};
