/*
 * Edits one appointment: the entry at Bearbeitungsindex in the week model's Bearbeitungstag, which
 * must be a valid index before Termin_Laden runs. Termin_Laden puts the description, converted
 * from Windows-1252, and the start and end times into the fields; Objekte_Aktiviert enables them
 * and focuses the description. OK reads both times, has planer::Termin_Pruefen check them against
 * the day and, only when it raises nothing, sets Bearbeitung_OK and writes the appointment back
 * into Bearbeitungstag.
 */
#include "TerminBearbeiten_Unit.h"
#include "Anwendung.h"
#include "Zeichensatz.h"
#include "Zeitlesen.h"
#include "ui_TerminBearbeiten_Unit.h"

TTerminBearbeiten_Fenster::TTerminBearbeiten_Fenster(planer::TWochenModell& modell, gemeinsam::Dialoge& dialoge,
                                                     QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TTerminBearbeiten_Fenster>()), modell_(modell), dialoge_(dialoge) {
    ui_->setupUi(this);
    gemeinsam::Fester_Dialog(this, 296, 224);
    gemeinsam::Tageslabel_Einrichten(ui_->Wochentag_Label);
    gemeinsam::Beschriften(ui_->Beschreibung_Label, ui_->Beschreibung_Edit);
    gemeinsam::Beschriften(ui_->Anfang_Label, ui_->Anfang_MaskEdit);
    gemeinsam::Beschriften(ui_->End_Label, ui_->End_MaskEdit);
    // Typed text passes Cp1252Validator, matching the Windows-1252 form NachCp1252 turns it into
    // on OK.
    ui_->Beschreibung_Edit->setValidator(new gemeinsam::Cp1252Validator(ui_->Beschreibung_Edit));
    connect(ui_->Beschreibung_Edit, &QLineEdit::textChanged, this, &TTerminBearbeiten_Fenster::Beschreibung_EditChange);
    connect(ui_->OK_Button, &QPushButton::clicked, this, &TTerminBearbeiten_Fenster::ButtonClick);
    connect(ui_->Abbrechen_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TTerminBearbeiten_Fenster::~TTerminBearbeiten_Fenster() = default;

void TTerminBearbeiten_Fenster::Objekte_Aktiviert() {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->Beschreibung_Edit, ui_->Anfang_MaskEdit, ui_->End_MaskEdit})
        w->setEnabled(true);
    ui_->Beschreibung_Edit->setFocus();
}

void TTerminBearbeiten_Fenster::Termin_Laden() {
    const auto& t = modell_.Bearbeitungstag.Termine[modell_.Bearbeitungsindex];
    ui_->Beschreibung_Edit->setText(gemeinsam::AusCp1252(t.Beschreibung.Text()));
    ui_->Anfang_MaskEdit->Text_Setzen(dateistrg::Zeit_Text(t.Anfang_Stunde, t.Anfang_Minute));
    ui_->End_MaskEdit->Text_Setzen(dateistrg::Zeit_Text(t.Ende_Stunde, t.Ende_Minute));
}

void TTerminBearbeiten_Fenster::Beschreibung_EditChange() {
    // An empty description disables OK.
    ui_->OK_Button->setEnabled(!ui_->Beschreibung_Edit->text().isEmpty());
}

void TTerminBearbeiten_Fenster::ButtonClick() {
    // ButtonClick repeats the empty-description check because it is public and can run without a
    // click on OK.
    if (!ui_->OK_Button->isEnabled()) return;
    const auto anfang = gemeinsam::Zeit_Lesen(ui_->Anfang_MaskEdit->Text());
    const auto ende = gemeinsam::Zeit_Lesen(ui_->End_MaskEdit->Text());
    // A message here means the times do not fit the day: it is shown and the dialog stays open
    // with the entered values.
    if (auto meldung = planer::Termin_Pruefen(modell_.Bearbeitungstag, modell_.Bearbeitungsindex, anfang.Stunde,
                                              anfang.Minute, ende.Stunde, ende.Minute)) {
        dialoge_.Hinweis(*meldung);
        return;
    }
    // The flag is the only sign of acceptance, since the dialog closes through reject either way.
    modell_.Bearbeitung_OK = 1;
    planer::Termin_Eintragen(modell_.Bearbeitungstag, modell_.Bearbeitungsindex,
                             gemeinsam::NachCp1252(ui_->Beschreibung_Edit->text()), anfang.Stunde, anfang.Minute,
                             ende.Stunde, ende.Minute);
    // Whether an appointment was accepted is told by Bearbeitung_OK alone.
    reject();
}
