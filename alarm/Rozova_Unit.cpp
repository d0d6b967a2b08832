#include "Rozova_Unit.h"
#include "Anwendung.h"
#include "ui_Rozova_Unit.h"

#include <QCloseEvent>

Rozova_Programm::Rozova_Programm(Dienste d, plattform::Systemaktionen& s)
    : dienste(d), system(s), fenster(*this), info(Programm::Rozova, d.starter, &fenster), status(s, d.dialoge) {}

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
    // A 1 ms look at the clock kept a core busy and the machine out of its power-saving
    // states; the sleeping timer gives the same moment.
    Timer.setInterval(1000);
    Weck_Timer.setSingleShot(true);
    Weck_Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TRozova_Fenster::TimerTimer);
    connect(&Weck_Timer, &QTimer::timeout, this, &TRozova_Fenster::TimerTimer);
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
        Schlafen(p_.dienste.uhr.jetzt());
        hide();
    }
}

void TRozova_Fenster::Schlafen(plattform::Zeitpunkt jetzt) {
    const auto bis = rozova::Schlafen_Bis(jetzt, *Weckzeitpunkt);
    // Set anew only when the timer would come late (the clock went forward, the machine slept);
    // one that comes early (the clock went back) finds the alarm not due and sleeps anew.
    if (!Weck_Timer.isActive() || Weck_Timer.remainingTimeAsDuration() > bis + std::chrono::milliseconds(2))
        Weck_Timer.start(bis);
}

void TRozova_Fenster::Anhalten() {
    Timer.stop();
    Weck_Timer.stop();
}

void TRozova_Fenster::TimerTimer() {
    if (!Weckzeitpunkt) return;
    const auto jetzt = p_.dienste.uhr.jetzt();
    if (!rozova::Alarm_Faellig(jetzt, *Weckzeitpunkt)) {
        Schlafen(jetzt);
        return;
    }
    Anhalten();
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
    Anhalten();
    emit Beendet();
}

void TRozova_Fenster::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    Anhalten();
    emit Beendet();
}
