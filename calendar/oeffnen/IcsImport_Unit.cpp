/*
 * A dialog that runs a calendar import first as a trial and then, on request, for real. The
 * constructor reads the file once into gelesen_ for the range bereich_, which is derived from the
 * clock's date. It then runs Probe, which feeds that reading through Einfuehren with probe set and
 * shows the would-be result. ButtonClick reuses the same reading and range for the real run, and
 * stores the run's code in ergebnis_. Both paths end in Abschliessen, which leaves only the close
 * button. ButtonClick depends on Probe having filled gelesen_; it returns early when that is
 * empty.
 */
#include "IcsImport_Unit.h"
#include "ui_IcsImport_Unit.h"

#include <QPushButton>

#include <filesystem>
#include <sstream>

namespace {

// Converts a std::string to QString with fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Puts the count in front of the singular or the plural word. For example, 1 gives "1 Termin", and
// 0 or 3 give "0 Termine" or "3 Termine".
std::string Anzahl(std::size_t n, const char* eins, const char* viele) {
    return std::to_string(n) + " " + (n == 1 ? eins : viele);
}

} // namespace

// The header declares a_ before bereich_, so a_ has already been moved in when bereich_ reads
// a_.uhr; changing that order would make the range read a moved-from clock reference.
TIcsImport_Fenster::TIcsImport_Fenster(Angaben a, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TIcsImport_Fenster>()), a_(std::move(a)),
      bereich_(kalender::Importzeitraum(dateistrg::DatumVon(a_.uhr.jetzt()))) {
    ui_->setupUi(this);
    ui_->Bericht_Label->setBuddy(ui_->Bericht_Memo);
    ui_->Datei_Label->setText(QStringLiteral("Aus „%1“ in den Arbeitsordner „%2“ eintragen:")
                                  .arg(Q(std::filesystem::path(a_.datei).filename().string()), Q(a_.ordner)));
    connect(ui_->Importieren_Button, &QPushButton::clicked, this, &TIcsImport_Fenster::ButtonClick);
    connect(ui_->Abbrechen_Button, &QPushButton::clicked, this, &QDialog::reject);
    // The trial runs at once, so the window opens already showing what an import would do.
    Probe();
}

TIcsImport_Fenster::~TIcsImport_Fenster() = default;

// The import once on trial: the same reading, the same days read through the store, the same
// rules per entry, nothing saved.
void TIcsImport_Fenster::Probe() {
    std::string fehler;
    std::istringstream keineEingabe;
    // The file is read once here, and both the trial and the real import use this reading and
    // range.
    gelesen_ = kalender::Importdatei_Lesen(a_.datei, keineEingabe, bereich_, fehler);
    if (!gelesen_) {
        // 2 is the "file or folder unusable" code, so a window closed after this reports that code
        // and not NichtImportiert.
        ergebnis_ = 2;
        Abschliessen(Q(fehler), {});
        return;
    }
    std::vector<std::string> meldungen;
    const kalender::Einfuhr e = Einfuehren(true, meldungen);

    // These counts come from the reading for the whole range, not from how many entries the trial
    // would actually add.
    const std::size_t t = gelesen_->termine.size(), g = gelesen_->geburtstage.size();
    std::string inhalt = "Die Datei enthält im Zeitraum " + kalender::Datum_Text(bereich_.von) + " bis " +
                         kalender::Datum_Text(bereich_.bis) + " " + Anzahl(t, "Termin", "Termine");
    // A single day reads "am 05.01.2026"; a span reads "vom 05.01.2026 bis 07.01.2026". Without
    // both dates, no date is shown.
    if (e.erster && e.letzter)
        inhalt += *e.erster == *e.letzter
                      ? " am " + kalender::Datum_Text(*e.erster)
                      : " vom " + kalender::Datum_Text(*e.erster) + " bis " + kalender::Datum_Text(*e.letzter);
    inhalt += " und " + Anzahl(g, "Geburtstag", "Geburtstage") + ".";
    ui_->Zusammenfassung_Label->setText(Q(inhalt + "\n" + e.zeilen.back()));

    std::vector<std::string> zeilen(e.zeilen.begin(), e.zeilen.end() - 1);
    // The store's messages follow the import's lines in the report.
    zeilen.insert(zeilen.end(), meldungen.begin(), meldungen.end());
    QStringList liste;
    for (const auto& z : zeilen)
        liste << Q(z);
    if (liste.isEmpty()) liste << QStringLiteral("Nichts wird übersprungen.");
    ui_->Bericht_Memo->setPlainText(liste.join(QLatin1Char('\n')));
    // Nothing to enter: the window only tells why.
    const bool etwas = e.termine.neu + e.geburtstage.neu > 0;
    ui_->Importieren_Button->setEnabled(etwas);
    if (!etwas) ui_->Abbrechen_Button->setText(QStringLiteral("&Schließen"));
    (etwas ? ui_->Importieren_Button : ui_->Abbrechen_Button)->setFocus();
    (etwas ? ui_->Importieren_Button : ui_->Abbrechen_Button)->setDefault(true);
}

kalender::Einfuhr TIcsImport_Fenster::Einfuehren(bool probe, std::vector<std::string>& meldungen) {
    // Every call builds a new collector, environment and stores, so the real run reads the days
    // afresh and does not reuse the trial's state. The stores refer to u and melder, and all of
    // them end when the method returns.
    Sammler melder;
    dateistrg::Umgebung u{a_.dateien, a_.uhr, melder};
    dateistrg::TerminSpeicher termine(u);
    dateistrg::GeburtstagSpeicher geburtstage(u);
    kalender::Ordner o{termine, geburtstage, a_.ordner};
    kalender::Einfuhr e = kalender::Kalender_Einfuehren(o, *gelesen_, bereich_, probe);
    // The collected texts are moved out before melder is destroyed.
    meldungen = std::move(melder.texte);
    return e;
}

void TIcsImport_Fenster::ButtonClick() {
    // Guards against a click that arrives after the button was disabled, or without a reading.
    if (!gelesen_ || !ui_->Importieren_Button->isEnabled()) return;
    std::string fehler;
    // When no folder choice was passed in, a plain choice naming the working folder stands in, as
    // for a folder given on the command line.
    plattform::Ordnerwahl wahl;
    wahl.ordner = a_.ordner;
    if (!kalender::Importordner_Anlegen(a_.wahl ? *a_.wahl : wahl, fehler)) {
        ergebnis_ = 2;
        Abschliessen(Q(fehler), {});
        return;
    }
    std::vector<std::string> meldungen;
    const kalender::Einfuhr e = Einfuehren(false, meldungen);
    // The import's own code (0, 1 or 2) replaces NichtImportiert.
    ergebnis_ = e.code;
    std::vector<std::string> zeilen(e.zeilen.begin(), e.zeilen.end() - 1);
    zeilen.insert(zeilen.end(), meldungen.begin(), meldungen.end());
    // As in Probe, the last line becomes the summary and the others, with the store's messages,
    // become the report.
    Abschliessen(Q(e.zeilen.back()), zeilen);
}

// After the import, or where there is nothing to import: the report, and only "Schließen".
void TIcsImport_Fenster::Abschliessen(const QString& zusammenfassung, const std::vector<std::string>& zeilen) {
    ui_->Zusammenfassung_Label->setText(zusammenfassung);
    QStringList liste;
    for (const auto& z : zeilen)
        liste << Q(z);
    ui_->Bericht_Memo->setPlainText(liste.join(QLatin1Char('\n')));
    // Disabling and hiding the button together means a later click cannot start a second import.
    ui_->Importieren_Button->setEnabled(false);
    ui_->Importieren_Button->hide();
    ui_->Abbrechen_Button->setText(QStringLiteral("&Schließen"));
    ui_->Abbrechen_Button->setDefault(true);
    ui_->Abbrechen_Button->setFocus();
}
