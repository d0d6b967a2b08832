#pragma once
// The small modal dialog that jumps to the week of any date.

#include "WochenModell.h"
#include "Dienste.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TGeheZu_Fenster;
}

class TGeheZu_Fenster : public QDialog {
    Q_OBJECT
public:
    TGeheZu_Fenster(planer::TWochenModell& modell, Dienste dienste, QWidget* parent = nullptr);
    ~TGeheZu_Fenster() override;
    Ui::TGeheZu_Fenster& Ui() { return *ui_; }

    void FormActivate();
    void OK_ButtonClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TGeheZu_Fenster> ui_;
    planer::TWochenModell& modell_;
    Dienste dienste_;
};
