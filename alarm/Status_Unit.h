/*
 * A dialog that counts down ten seconds with Timer, one tick per second, through Countdown, then
 * sends the request through the system actions and closes only once the system has answered.
 */
#pragma once
// The countdown window before a system action.

#include "Wecker.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class TStatus_Fenster;
}
namespace gemeinsam {
class Dialoge;
}

class TStatus_Fenster : public QDialog {
    Q_OBJECT
public:
    TStatus_Fenster(plattform::Systemaktionen& system, gemeinsam::Dialoge& dialoge, QWidget* parent = nullptr);
    ~TStatus_Fenster() override;
    Ui::TStatus_Fenster& Ui() { return *ui_; }

    QTimer Timer;
    rozova::TCountdown Countdown;

    // Call before exec: it sizes and centres the window for breite and starts the ticking.
    void SetAktion(std::uint8_t aktion, int breite, const std::string& anfang, const std::string& ende);
    void TimerTimer();
    void StartAktion();

    void done(int r) override;

private:
    std::unique_ptr<Ui::TStatus_Fenster> ui_;
    plattform::Systemaktionen& system_;
    gemeinsam::Dialoge& dialoge_;
};
