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

    QTimer Timer;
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
