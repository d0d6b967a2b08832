#pragma once
// The about dialog that every program of the suite carries, given its texts and places.

#include "Plattform.h"

#include <QDialog>
#include <QPixmap>

#include <memory>

namespace Ui {
class TInfo_Fenster;
}

enum class Programm { Wochora, Festora, Lunox, Rozova };

struct InfoDaten {
    QString ProductName;
    QString Version;
    bool Comments = true;
    int ClientHoehe = 246;
    int PanelHoehe = 193;
};

InfoDaten Info_Fuer(Programm p);

// The maker's addresses; the label captions are the only place that holds them.
inline constexpr const char* Homepage_Adresse = "www.example.org/wochora";
inline constexpr const char* Mail_Adresse = "kontakt@example.org";

class TInfo_Fenster : public QDialog {
    Q_OBJECT
public:
    TInfo_Fenster(Programm p, plattform::Starter& starter, QWidget* parent = nullptr);
    ~TInfo_Fenster() override;

    Ui::TInfo_Fenster& Ui() { return *ui_; }
    // A click on a link hands it to the shell; any other sender does nothing.
    void Mail_Homepage_LabelClick(QObject* sender);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TInfo_Fenster> ui_;
    plattform::Starter& starter_;
    QObject* gedrueckt_ = nullptr; // the link under the last left press
};
