#pragma once
// The alarm clock's main window.

#include "Dienste.h"
#include "Info_Unit.h"
#include "Status_Unit.h"
#include "Wecker.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QPushButton;
class Rozova_Programm;

namespace Ui {
class TRozova_Fenster;
}

class TRozova_Fenster : public QDialog {
    Q_OBJECT
public:
    explicit TRozova_Fenster(Rozova_Programm& programm);
    ~TRozova_Fenster() override;
    Ui::TRozova_Fenster& Ui() { return *ui_; }

    // Armed, the alarm sleeps until the wake moment (Weck_Timer) and looks at the clock once a
    // second (Timer), so that a clock set back or forward, or a machine that slept through the
    // moment, still rings when the clock says so.
    QTimer Timer;
    QTimer Weck_Timer;
    std::optional<plattform::Zeitpunkt> Weckzeitpunkt;

    void FormCreate();
    void ButtonClick(QPushButton* sender);
    void TimerTimer();

signals:
    void Beendet();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void Schlafen(plattform::Zeitpunkt jetzt);
    void Anhalten();

    std::unique_ptr<Ui::TRozova_Fenster> ui_;
    Rozova_Programm& p_;
};

class Rozova_Programm {
public:
    Rozova_Programm(Dienste d, plattform::Systemaktionen& system);

    Dienste dienste;
    plattform::Systemaktionen& system;
    TRozova_Fenster fenster;
    TInfo_Fenster info;
    TStatus_Fenster status;
};
