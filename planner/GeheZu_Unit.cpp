/*
 * Lets the user pick a day, month and year and moves the week model to the week holding that date.
 * Each showing fills the fields with the model's today; OK passes the choices to
 * planer::GeheZu_Datum, which gives either a Monday or an error text. Only with a Monday does it
 * set Angezeigte_Woche and accept; an error goes to the dialog service and the dialog stays open.
 */
#include "GeheZu_Unit.h"
#include "Anwendung.h"
#include "ui_GeheZu_Unit.h"

TGeheZu_Fenster::TGeheZu_Fenster(planer::TWochenModell& modell, Dienste dienste, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TGeheZu_Fenster>()), modell_(modell), dienste_(dienste) {
    ui_->setupUi(this);
    gemeinsam::Fester_Dialog(this, 242, 113);
    ui_->Jahr_UpDown->Verbinden(ui_->Jahr_Edit);
    gemeinsam::Beschriften(ui_->Tag_Label, ui_->Tag_ComboBox);
    gemeinsam::Beschriften(ui_->Monat_Label, ui_->Monat_ComboBox);
    gemeinsam::Beschriften(ui_->Jahr_Label, ui_->Jahr_Edit);
    connect(ui_->OK_Button, &QPushButton::clicked, this, &TGeheZu_Fenster::OK_ButtonClick);
    connect(ui_->Abbrechen_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TGeheZu_Fenster::~TGeheZu_Fenster() = default;

// Filling here rather than in the constructor resets the fields to today on every showing, not
// only the first.
void TGeheZu_Fenster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TGeheZu_Fenster::FormActivate() {
    const auto heute = modell_.Heute();
    // The combo boxes count from 0: day 1 is index 0 and day 31 is index 30; OK_ButtonClick adds
    // the 1 back.
    ui_->Tag_ComboBox->setCurrentIndex(static_cast<int>(static_cast<unsigned>(heute.day())) - 1);
    ui_->Monat_ComboBox->setCurrentIndex(static_cast<int>(static_cast<unsigned>(heute.month())) - 1);
    ui_->Jahr_Edit->setText(QString::number(static_cast<int>(heute.year())));
    ui_->Tag_ComboBox->setFocus();
}

void TGeheZu_Fenster::OK_ButtonClick() {
    // The year goes on as raw text, so GeheZu_Datum decides whether it is a year at all.
    const auto e = planer::GeheZu_Datum(ui_->Tag_ComboBox->currentIndex() + 1, ui_->Monat_ComboBox->currentIndex() + 1,
                                        ui_->Jahr_Edit->text().toStdString(),
                                        static_cast<int>(modell_.Heute().year()));
    if (!e.Montag) {
        dienste_.dialoge.Programmfehler(e.Fehler);
        return;
    }
    modell_.Angezeigte_Woche = *e.Montag;
    accept();
}
