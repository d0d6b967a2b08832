/*
 * Turns a typed hour:minute into a wake moment, steps the countdown one second per call, and maps
 * each list item to its texts and action number.
 */
#include "Wecker.h"

#include "Zeitlesen.h"
#include <algorithm>

namespace rozova {
using namespace std::chrono;

const Aktionsdaten& Aktion_Fuer(int index) {
    static const Aktionsdaten tabelle[3] = {
        {1, 344, "Der Computer wird", "heruntergefahren...", "Der Computer konnte nicht heruntergefahren werden!"},
        {2, 320, "Der Computer wird", "neu gestartet...", "Der Computer konnte nicht neu gestartet werden!"},
        {3, 312, "Der Benutzer wird", "abgemeldet...", "Das System konnte Sie nicht abmelden!"},
    };
    // index must be 1, 2 or 3 (rows 0 to 2); item 0 has no row here.
    return tabelle[index - 1];
}

Scharf Weckzeit_Berechnen(const std::string& feldtext, int aktion, Zeitpunkt jetzt) {
    const auto zeit = gemeinsam::Zeit_Lesen(feldtext);
    if (zeit.Stunde > 23) return {std::nullopt, "Der Wert für die Stunde muss zwischen 0 und 23 liegen!"};
    if (zeit.Minute > 59) return {std::nullopt, "Der Wert für die Minute muss zwischen 0 und 59 liegen!"};
    // Start of jetzt's day as the clock counts days, plus the typed time: 07:30 typed at 22:00
    // gives today 07:30, which has passed, so the next line moves it to tomorrow.
    Zeitpunkt weck = floor<days>(jetzt) + hours{zeit.Stunde} + minutes{zeit.Minute};
    // The countdown window opens at this moment showing ten seconds, so the request goes out at
    // the typed minute.
    if (aktion != 0) weck -= seconds{10};
    if (jetzt > weck) weck += days{1};
    return {weck, {}};
}

void TCountdown::SetAktion(std::uint8_t aktion, int breite, const std::string& anfang, const std::string& ende) {
    Breite = breite;
    Button_Links = (breite - Button_Breite) / 2;
    Text_Anfang = anfang;
    Text_Ende = ende;
    Aktion = aktion;
    // Status already shows 10, so the first tick shows 9; ticks show 9 down to 2, then 1, and the
    // tenth tick returns true.
    Restsekunden = 9;
    Angefordert = false;
    Status = Text_Anfang + " in 10 Sekunden " + Text_Ende;
}

bool TCountdown::TimerTimer() {
    if (Restsekunden >= 2) {
        Status = Text_Anfang + " in " + std::to_string(Restsekunden) + " Sekunden " + Text_Ende;
        --Restsekunden;
        return false;
    }
    if (Restsekunden == 1) {
        Status = Text_Anfang + " in 1 Sekunde " + Text_Ende;
        Restsekunden = 0;
        return false;
    }
    Status = Text_Anfang + " " + Text_Ende;
    return true;
}

void TCountdown::StartAktion(plattform::Systemaktionen& system,
                             std::function<void(std::optional<std::string>)> fertig) {
    if (Angefordert) return; // one request, also while its answer is outstanding
    Angefordert = true;
    const std::string meldung = Aktion_Fuer(Aktion).Fehlermeldung;
    system.anfordern(static_cast<plattform::Systemaktion>(Aktion),
                     [meldung, fertig = std::move(fertig)](bool angenommen) {
                         fertig(angenommen ? std::nullopt : std::optional<std::string>(meldung));
                     });
}

std::chrono::milliseconds Schlafen_Bis(Zeitpunkt jetzt, Zeitpunkt weckzeitpunkt) {
    using std::chrono::milliseconds;
    // One millisecond past the wake moment, because Alarm_Faellig needs jetzt strictly later: 300
    // ms left gives 301 ms.
    const milliseconds rest = weckzeitpunkt - jetzt + milliseconds(1);
    // A wake moment already past gives a negative rest, which becomes 1 ms.
    return std::clamp(rest, milliseconds(1), milliseconds(std::chrono::hours(1)));
}

} // namespace rozova
