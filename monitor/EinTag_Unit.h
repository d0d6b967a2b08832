#pragma once
// The reminder: today's appointments of the next hours, or today's birthdays.

#include "MonitorModell.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TEinTag_Fenster;
}

class TEinTag_Fenster : public QDialog {
    Q_OBJECT
public:
    TEinTag_Fenster(lunox::TMonitorModell& modell, QWidget* parent = nullptr);
    ~TEinTag_Fenster() override;
    Ui::TEinTag_Fenster& Ui() { return *ui_; }

    std::uint8_t Sofort_Schliessen = 0;
    void FormActivate();
    void FormPaint();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<Ui::TEinTag_Fenster> ui_;
    lunox::TMonitorModell& modell_;
};

// Carries the monitor's rows into a report list (texts of the day files are Windows-1252).
void Zeilen_Zeigen(class QTreeWidget* liste, std::uint8_t modus, const std::vector<lunox::Zeile>& zeilen);
void Spalten_Zeigen(class QTreeWidget* liste, std::uint8_t modus);
