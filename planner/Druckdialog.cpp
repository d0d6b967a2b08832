/*
 * Gives the week window a Drucker that sends a week to paper or to a PDF file through Qt dialogs.
 * With WOCHORA_DRUCKDIALOG defined, Qt_Drucker shows Qt's print dialog and hands the chosen
 * printer to Woche_Malen; without it, it asks for a file name and hands that to Woche_Als_Pdf. An
 * empty string back means finished or cancelled; any other string is an error text.
 */
#include "Druckdialog.h"

#include <QDir>
#include <QStandardPaths>

#ifdef WOCHORA_DRUCKDIALOG
#include <QPrintDialog>
#include <QPrinter>
#else
#include <QFileDialog>
#endif

namespace planer {

namespace {

class Qt_Drucker final : public Drucker {
public:
    std::string Drucken(QWidget* fenster, const Druckwoche& woche) override {
#ifdef WOCHORA_DRUCKDIALOG
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setDocName(woche.titel[0]);
        drucker.setCreator(QStringLiteral("Wochora"));
        QPrintDialog dialog(&drucker, fenster);
        dialog.setWindowTitle(QStringLiteral("Woche drucken"));
        // A cancel is not an error: it returns the same empty string as a finished print.
        if (dialog.exec() != QDialog::Accepted) return {};
        if (!Woche_Malen(drucker, woche)) return "Die Woche ließ sich nicht drucken!";
        return {};
#else
        const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString datei = QFileDialog::getSaveFileName(
            fenster, QStringLiteral("Woche als PDF speichern"), QDir(ordner).filePath(QStringLiteral("Woche.pdf")),
            QStringLiteral("PDF-Dateien (*.pdf)"));
        // An empty name means the save dialog was cancelled: nothing is written and no error is
        // returned.
        if (datei.isEmpty()) return {};
        return Woche_Als_Pdf(woche, datei);
#endif
    }
};

} // namespace

std::unique_ptr<Drucker> Standard_Drucker() { return std::make_unique<Qt_Drucker>(); }

} // namespace planer
