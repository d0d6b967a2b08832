#include "Rozova_Unit.h"
#include "Anwendung.h"
#include "ui_Rozova_Unit.h"

#include <QCloseEvent>

Rozova_Programm::Rozova_Programm(Dienste d, plattform::Systemaktionen& s)
    : dienste(d), system(s), fenster(*this), info(Programm::Rozova, d.starter, &fenster),
      status(s, d.dialoge) {}

TRozova_Fenster::TRozova_Fenster(Rozova_Programm& programm)
    : ui_(std::make_unique<Ui::TRozova_Fenster>()), p_(programm) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(200, 191);
    gemeinsam::Beschriften(ui_->Weckzeit_Label, ui_->Weckzeit_MaskEdit);
    gemeinsam::Beschriften(ui_->Aktion_Label, ui_->Aktion_ComboBox);
    for (QPushButton* b : {ui_->Start_Button, ui_->Info_Button, ui_->Ende_Button})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    Timer.setInterval(1);
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TRozova_Fenster::TimerTimer);
    FormCreate();
}

TRozova_Fenster::~TRozova_Fenster() = default;

void TRozova_Fenster::FormCreate() {
    ui_->Aktion_ComboBox->setCurrentIndex(0);
    ui_->Weckzeit_MaskEdit->Leeren();
}

void TRozova_Fenster::ButtonClick(QPushButton* b) {
    if (b == ui_->Ende_Button) {
        close();
    } else if (b == ui_->Info_Button) {
        p_.info.exec();
    } else if (b == ui_->Start_Button) {
        const auto scharf = rozova::Weckzeit_Berechnen(ui_->Weckzeit_MaskEdit->Text(),
                                                       ui_->Aktion_ComboBox->currentIndex(), p_.dienste.uhr.jetzt());
        if (!scharf.Weckzeitpunkt) {
            p_.dienste.dialoge.Hinweis(scharf.Meldung);
            return;
        }
        Weckzeitpunkt = scharf.Weckzeitpunkt;
        Timer.start();
        hide();
    }
}

void TRozova_Fenster::TimerTimer() {
    if (!Weckzeitpunkt || !rozova::Alarm_Faellig(p_.dienste.uhr.jetzt(), *Weckzeitpunkt)) return;
    Timer.stop();
    const int aktion = ui_->Aktion_ComboBox->currentIndex();
    if (aktion == 0) {
        p_.dienste.dialoge.Hinweis(rozova::Meldung_Abgelaufen);
    } else {
        const auto& a = rozova::Aktion_Fuer(aktion);
        p_.status.SetAktion(a.Aktion, a.Breite, a.Text_Anfang, a.Text_Ende);
        p_.status.exec();
    }
    close();
}

void TRozova_Fenster::done(int r) {
    // Escape is "&Ende": the window closes, and with it the program.
    QDialog::done(r);
    Timer.stop();
    emit Beendet();
}

void TRozova_Fenster::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    Timer.stop();
    emit Beendet();
}
