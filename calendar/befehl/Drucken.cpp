/*
 * Carries out the drucken command: it parses the arguments after the command word, chooses and
 * checks the working folder, and loads the seven day files from Monday on through the store. A
 * Melder that counts errors lets the command refuse the whole week when any day failed, so no
 * partial PDF is written. Only in a build with Qt does it start an offscreen QGuiApplication, if
 * none runs yet, and have the planner write the PDF. Without Qt it returns 1 with a message.
 */
#include "Drucken.h"
#include "Arbeitsordner.h"
#include "Kalender.h"
#include "TerminSpeicher.h"

#ifdef WOCHORA_DRUCKEN
#include "Wochendruck.h"

#include <QGuiApplication>
#endif

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

namespace kalender {

namespace {

// Printed for --help or -h; the exit codes it lists are the ones returned below.
constexpr const char* Hilfe =
    R"(Aufruf: wochora-kalender drucken [--ordner ORDNER] --woche TT.MM.JJJJ DATEI.pdf

Schreibt die Woche, in der der Tag liegt, als PDF-Datei: die sieben Tage von
Montag bis Sonntag mit ihren Terminen, wie Wochora sie mit Strg+P druckt.
Braucht keine Anzeige.

  --ordner ORDNER  der Arbeitsordner mit den Tagesdateien (sonst wie bei export)
  --woche DATUM    ein Tag der Woche

Rückgabewert: 0 geschrieben, 1 ein Tag ist nicht lesbar oder die Datei nicht
schreibbar (dann wird nichts geschrieben), 2 Aufruf falsch.
)";

// Counts what the store reports, and passes it on to the user.
class ZaehlenderMelder final : public dateistrg::Melder {
public:
    // Only Fehler is counted; Hinweis messages are shown but never stop the printing.
    explicit ZaehlenderMelder(std::ostream& fehler) : fehler_(fehler) {}
    void Fehler(const std::string& t) override {
        ++fehler;
        fehler_ << "wochora-kalender: " << t << '\n';
    }
    void Hinweis(const std::string& t) override { fehler_ << "wochora-kalender: " << t << '\n'; }
    int fehler = 0;

private:
    std::ostream& fehler_;
};

#ifdef WOCHORA_DRUCKEN
// Qt's warnings about its surroundings (no runtime folder, a platform without windows) are
// no concern of a command whose output scripts read; its critical messages still go out.
void Nur_Ernstes(QtMsgType art, const QMessageLogContext&, const QString& text) {
    // Debug, info and warning messages are dropped; critical and fatal ones go to stderr with the
    // program's prefix.
    if (art == QtCriticalMsg || art == QtFatalMsg) std::fprintf(stderr, "wochora-kalender: %s\n", qPrintable(text));
}
#endif

// Wrong calls return 2 and point to the help of drucken rather than of the whole program.
int Aufruffehler(Konsole& k, const std::string& text) {
    k.fehler << "wochora-kalender: " << text << "\nMehr mit: wochora-kalender drucken --help\n";
    return 2;
}

} // namespace

int Drucken_Ausfuehren(const std::vector<std::string>& argumente, Konsole& k, plattform::Dateisystem& dateien,
                       plattform::Uhr& uhr) {
    std::optional<std::string> ordner, woche, datei;
    // Starts at 1 to skip the word drucken.
    for (std::size_t i = 1; i < argumente.size(); ++i) {
        const std::string& arg = argumente[i];
        if (arg == "--help" || arg == "-h") {
            k.aus << Hilfe;
            return 0;
        } else if (arg == "--ordner" || arg == "--woche") {
            if (i + 1 >= argumente.size())
                return Aufruffehler(k, arg + (arg == "--ordner" ? " braucht einen Ordner." : " braucht ein Datum TT.MM.JJJJ."));
            (arg == "--ordner" ? ordner : woche) = argumente[++i];
        } else if (arg.starts_with("--ordner=")) {
            ordner = arg.substr(9);
        } else if (arg.starts_with("--woche=")) {
            woche = arg.substr(8);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Aufruffehler(k, "Unbekannte Option „" + arg + "“.");
        } else if (!datei) {
            datei = arg;
        } else {
            return Aufruffehler(k, "Zu viele Angaben: „" + arg + "“.");
        }
    }
    if (!woche) return Aufruffehler(k, "drucken braucht --woche TT.MM.JJJJ.");
    const auto tag = Datum_Lesen(*woche);
    if (!tag) return Aufruffehler(k, "„" + *woche + "“ ist kein gültiges Datum (TT.MM.JJJJ).");
    if (!datei || datei->empty()) return Aufruffehler(k, "drucken braucht eine PDF-Datei.");
    if (ordner && ordner->empty()) return Aufruffehler(k, "--ordner braucht einen Ordner.");

    plattform::Aufruf aufruf;
    aufruf.benutzerordner = true;
    aufruf.ordner = ordner;
    const plattform::Ordnerwahl wahl = plattform::Arbeitsordner_Waehlen(aufruf, plattform::systemUmgebung());
    // A folder that cannot be chosen counts as a wrong call.
    if (!wahl.fehler.empty()) return Aufruffehler(k, wahl.fehler + " Bitte --ordner angeben.");
    std::error_code f;
    // The error_code overload reports failure as false instead of throwing.
    if (!std::filesystem::is_directory(wahl.ordner, f))
        return Aufruffehler(k, "Den Ordner „" + wahl.ordner + "“ gibt es nicht.");

    // The seven days as the week window reads them; one that cannot be read would print as
    // an empty day, so nothing is printed then.
    ZaehlenderMelder melder(k.fehler);
    dateistrg::TerminSpeicher speicher({dateien, uhr, melder});
    const dateistrg::Datum montag = dateistrg::Wochenanfang(*tag);
    std::array<dateistrg::TTerminTag, 7> tage{};
    for (int d = 0; d < 7; ++d) {
        dateistrg::Stand stand;
        const std::string name = (std::filesystem::path(wahl.ordner) /
                                  dateistrg::TerminDateiName(dateistrg::PlusTage(montag, d)))
                                     .string();
        // Read errors reach melder, which counts them over all seven days.
        speicher.Laden(name, tage[d], stand);
    }
    if (melder.fehler > 0) {
        k.fehler << "wochora-kalender: Die Woche wurde nicht gedruckt.\n";
        return 1;
    }
#ifdef WOCHORA_DRUCKEN
    // Fonts and painting need Qt's GUI part, but no display: its offscreen platform.
    std::unique_ptr<QGuiApplication> app;
    // The application is created only if none exists yet. The handler is installed first so that
    // startup warnings are filtered too. argc and argv are static because Qt needs them to stay
    // valid while the application object lives.
    if (!QCoreApplication::instance()) {
        qInstallMessageHandler(Nur_Ernstes);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "wochora-kalender";
        static char* argv[] = {name, nullptr};
        // app is destroyed when the function returns, after the PDF has been written.
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const std::string fehler =
        planer::Woche_Als_Pdf(planer::Druckwoche_Von(montag, tage), QString::fromStdString(*datei));
    // Woche_Als_Pdf returns an empty text on success and otherwise the message to show.
    if (!fehler.empty()) {
        k.fehler << "wochora-kalender: " << fehler << '\n';
        return 1;
    }
    return 0;
#else
    (void)tage;
    k.fehler << "wochora-kalender: Dieses wochora-kalender wurde ohne Qt gebaut und kann nicht drucken.\n";
    return 1;
#endif
}

} // namespace kalender
