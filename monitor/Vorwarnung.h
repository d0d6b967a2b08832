#pragma once
// What reaches the user besides the reminder window: the reminder again as a desktop
// notification, and a warning a set time before each appointment. Plain logic: the clock,
// the day files and the setting come in from outside.

#include "Benachrichtigung.h"
#include "MonitorModell.h"
#include "Vorwarnzeit.h"

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace lunox {

using dateistrg::Zeitpunkt;

std::string Utf8_Aus_Cp1252(const std::string& bytes);

// The reminder as the window shows it, in short lines: "14:05–14:50 Uhr Besprechung",
// "Jörg, 13 Jahre (geboren 1990)"; an empty reminder carries its message and is of passing
// interest only.
plattform::Benachrichtigung Erinnerung_Als_Benachrichtigung(const Erinnerung& e, std::uint8_t modus);

// What the monitor says once when the working folder goes away, and once when it is back.
plattform::Benachrichtigung Ordner_Weg_Benachrichtigung(const std::string& ordner);
plattform::Benachrichtigung Ordner_Zurueck_Benachrichtigung(const std::string& ordner);

// Warns once per appointment, vorwarnzeit minutes before its start, of the appointments that
// the day files hold at that moment: one added late is still announced, one deleted is not.
// A stretch in which nobody looked at the clock (the computer slept) gives what fell into it
// once, in one notification marked as late, as long as the appointment has not ended.
class TVorwarnung {
public:
    // tag: the appointments of a date as its file holds them now (empty when it cannot be
    // read; nothing is reported from here). vorwarnzeit: the user's setting, read when asked.
    TVorwarnung(std::function<dateistrg::TTerminTag(dateistrg::Datum)> tag,
                std::function<plattform::Vorwarnzeit()> vorwarnzeit);

    // One look at the clock. Works once per minute of the clock and otherwise costs nothing;
    // gives the warning to show now, if any.
    std::optional<plattform::Benachrichtigung> Pruefen(Zeitpunkt jetzt);

    // The warning that Pruefen gave last went out under this number: it is taken back once
    // every appointment in it has ended, so that the desktop's list keeps no past warning.
    void Gezeigt(std::uint32_t nummer);
    // The warnings whose appointments have all ended by jetzt; each is given once.
    std::vector<std::uint32_t> Abgelaufen(Zeitpunkt jetzt);

private:
    // date (days since the epoch), start in minutes of the day, text: an appointment that was
    // announced. A changed time or text is another appointment.
    using Schluessel = std::tuple<int, int, std::string>;

    std::function<dateistrg::TTerminTag(dateistrg::Datum)> tag_;
    std::function<plattform::Vorwarnzeit()> vorwarnzeit_;
    std::optional<Zeitpunkt> letzte_; // the minute of the last look
    std::set<Schluessel> gemeldet_;
    Zeitpunkt letzte_warnung_ende_{};                        // the end of the last appointment in the last warning
    std::vector<std::pair<std::uint32_t, Zeitpunkt>> offen_; // a shown warning, and when it is past
};

// "lunox --vorwarnung [N|aus]": shows or sets the lead time without a display, for a desktop
// without a tray. Nothing when the option is not given; otherwise the exit code, with what
// to say on stdout (ausgabe) or stderr (fehler). A running Lunox reads the setting at each
// look at the clock, so it holds at once.
inline constexpr const char* Vorwarnung_Hilfe =
    "  --vorwarnung [N|aus]  die Vorwarnung vor jedem Termin zeigen, oder auf N Minuten\n"
    "                   (1 bis 1440) oder „aus“ stellen; ein laufendes Lunox übernimmt sie gleich\n";
std::optional<int> Vorwarnung_Aufruf(const std::vector<std::string>& args,
                                     const std::function<plattform::Vorwarnzeit()>& lesen,
                                     const std::function<std::string(plattform::Vorwarnzeit)>& schreiben,
                                     std::string& ausgabe, std::string& fehler);

} // namespace lunox
