#pragma once
// The window that opens a calendar file (.ics) from the desktop: what an import would enter,
// leave out and why, found by the import itself on a trial run, and on "Importieren" the
// import with the command line's rules and report.

#include "Aufruf.h"
#include "Speicher.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TIcsImport_Fenster;
}

class TIcsImport_Fenster : public QDialog {
    Q_OBJECT
public:
    struct Angaben {
        plattform::Dateisystem& dateien;
        plattform::Uhr& uhr;
        std::string ordner; // the working folder
        std::string datei;  // the calendar file
        // How the folder was chosen: whether it may be created where it is missing. Without
        // it, as a folder given on the command line (its last part only).
        std::optional<plattform::Ordnerwahl> wahl = std::nullopt;
    };
    // The exit code of a window that was closed without importing.
    static constexpr int NichtImportiert = 3;

    explicit TIcsImport_Fenster(Angaben a, QWidget* parent = nullptr);
    ~TIcsImport_Fenster() override;

    // As the command line's import: 0 all entered, 1 something left out, 2 the file or the
    // folder could not be used; NichtImportiert while nothing was imported.
    int Ergebnis() const { return ergebnis_; }

private:
    // Collects the store's messages for the report instead of a box for each.
    class Sammler final : public dateistrg::Melder {
    public:
        void Fehler(const std::string& t) override { texte.push_back(t); }
        void Hinweis(const std::string& t) override { texte.push_back(t); }
        std::vector<std::string> texte;
    };

    void Probe();
    void ButtonClick();
    // The import with the command line's rules, as a trial or for real; the store's messages
    // come back in meldungen.
    kalender::Einfuhr Einfuehren(bool probe, std::vector<std::string>& meldungen);
    void Abschliessen(const QString& zusammenfassung, const std::vector<std::string>& zeilen);

    std::unique_ptr<Ui::TIcsImport_Fenster> ui_;
    Angaben a_;
    kalender::Zeitraum bereich_;
    std::optional<kalender::Gelesen> gelesen_;
    int ergebnis_ = NichtImportiert;
};
