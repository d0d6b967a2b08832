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
    QString Version; // the suite's one version, the same that --version prints
    bool Comments = true;
    int ClientHoehe = 246;
    int PanelHoehe = 193;
};

InfoDaten Info_Fuer(Programm p);

// The maker's homepage (without scheme) and e-mail address. A build names them
// (WOCHORA_HOMEPAGE, WOCHORA_KONTAKT); one that names none shows no link rather than an
// address that leads nowhere. Once in the dialog, the label captions are the only place that
// holds them.
struct Info_Adressen {
    QString homepage;
    QString mail;
};
Info_Adressen Hersteller_Adressen();

class TInfo_Fenster : public QDialog {
    Q_OBJECT
public:
    TInfo_Fenster(Programm p, plattform::Starter& starter, QWidget* parent = nullptr,
                  const Info_Adressen& adressen = Hersteller_Adressen());
    ~TInfo_Fenster() override;

    Ui::TInfo_Fenster& Ui() { return *ui_; }
    // A click on a link hands it to the shell; any other sender does nothing.
    void Mail_Homepage_LabelClick(QObject* sender);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The links in the palette's colour for links, which a dark palette makes light.
    void Linkfarbe_Setzen();

    std::unique_ptr<Ui::TInfo_Fenster> ui_;
    plattform::Starter& starter_;
    QObject* gedrueckt_ = nullptr; // the link under the last left press
};
