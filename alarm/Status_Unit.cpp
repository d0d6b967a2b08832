#include "Status_Unit.h"
#include "Anwendung.h"
#include "Dialoge.h"
#include "ui_Status_Unit.h"

TStatus_Fenster::TStatus_Fenster(plattform::Systemaktionen& system, gemeinsam::Dialoge& dialoge, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TStatus_Fenster>()), system_(system), dialoge_(dialoge) {
    ui_->setupUi(this);
    // No system menu and no close box: the countdown ends by "Abbrechen", Escape or itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f = ui_->Status_Label->font();
    f.setPixelSize(13);
    ui_->Status_Label->setFont(f);
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TStatus_Fenster::TimerTimer);
    connect(ui_->Abbrechen_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TStatus_Fenster::~TStatus_Fenster() = default;

void TStatus_Fenster::SetAktion(std::uint8_t aktion, int breite, const std::string& anfang, const std::string& ende) {
    Countdown.SetAktion(aktion, breite, anfang, ende);
    setFixedSize(breite, 87);
    ui_->Abbrechen_Button->move(Countdown.Button_Links, 48);
    ui_->Status_Label->setText(QString::fromStdString(Countdown.Status));
    ui_->Status_Label->adjustSize();
    gemeinsam::Zentrieren(this);
    Timer.start();
}

void TStatus_Fenster::TimerTimer() {
    const bool faellig = Countdown.TimerTimer();
    ui_->Status_Label->setText(QString::fromStdString(Countdown.Status));
    ui_->Status_Label->adjustSize();
    if (faellig) StartAktion();
}

void TStatus_Fenster::StartAktion() {
    Timer.stop();
    // The window stays, and answers the user, until the system has answered.
    Countdown.StartAktion(system_, [this](std::optional<std::string> meldung) {
        if (meldung) dialoge_.Hinweis(*meldung);
        accept();
    });
}

void TStatus_Fenster::done(int r) {
    // However the window closes, no further tick follows.
    Timer.stop();
    QDialog::done(r);
}
