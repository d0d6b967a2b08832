#pragma once
// The reminder: today's appointments of the next hours, or today's birthdays.

#include "Benachrichtigung.h"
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

    // Where the reminder also goes as a desktop notification; none: the window alone.
    plattform::Benachrichtiger* Benachrichtiger = nullptr;
    // The notification of the reminder that is open now (0: none).
    std::uint32_t Benachrichtigung_Nr = 0;
    // The notification of an hour that came while a reminder stood unanswered; replaced by
    // this window's own once it shows that hour (0: none).
    std::uint32_t Vorab_Nr = 0;
    // Whether a notification of this number belongs to the reminder that is open now.
    bool Zeigt(std::uint32_t nummer) const { return nummer != 0 && nummer == Benachrichtigung_Nr && isVisible(); }
    void done(int r) override;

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
