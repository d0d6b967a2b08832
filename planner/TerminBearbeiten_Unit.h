/*
 * Declares the appointment editor dialog, which owns its generated form and only refers to the
 * week model and the dialog service, so both must outlive it. The week window fills the form
 * through Ui() and calls Objekte_Aktiviert (and Termin_Laden when editing) before exec.
 */
#pragma once
// The modal dialog in which an appointment is entered or changed.

#include "WochenModell.h"
#include "Dienste.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TTerminBearbeiten_Fenster;
}

class TTerminBearbeiten_Fenster : public QDialog {
    Q_OBJECT
public:
    TTerminBearbeiten_Fenster(planer::TWochenModell& modell, gemeinsam::Dialoge& dialoge, QWidget* parent = nullptr);
    ~TTerminBearbeiten_Fenster() override;
    Ui::TTerminBearbeiten_Fenster& Ui() { return *ui_; }

    void Objekte_Aktiviert();
    void Termin_Laden();
    void Beschreibung_EditChange();
    void ButtonClick();

private:
    std::unique_ptr<Ui::TTerminBearbeiten_Fenster> ui_;
    planer::TWochenModell& modell_;
    gemeinsam::Dialoge& dialoge_;
};
