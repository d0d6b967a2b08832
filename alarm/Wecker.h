#pragma once
// The alarm clock without any window: arming a wake time, checking the clock, and the
// ten-second countdown before a system action.

#include "Plattform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rozova {

using plattform::Zeitpunkt;

struct Aktionsdaten {
    std::uint8_t Aktion; // 1 shut down, 2 restart, 3 log off
    int Breite;
    const char* Text_Anfang;
    const char* Text_Ende;
    const char* Fehlermeldung;
};

// For the items 1..3 of the action list; item 0 only shows a message.
const Aktionsdaten& Aktion_Fuer(int index);
inline constexpr const char* Meldung_Abgelaufen = "Die Zeit ist abgelaufen!";

struct Scharf {
    std::optional<Zeitpunkt> Weckzeitpunkt;
    std::string Meldung; // when the wake time was refused
};

// Today at hour:minute:00 of the field's time, ten seconds earlier for a system action,
// and one day later if that moment has passed (once).
Scharf Weckzeit_Berechnen(const std::string& feldtext, int aktion, Zeitpunkt jetzt);
// The alarm goes off once the current moment is strictly later than the wake moment.
inline bool Alarm_Faellig(Zeitpunkt jetzt, Zeitpunkt weckzeitpunkt) { return jetzt > weckzeitpunkt; }
// How long the alarm may sleep from jetzt: to the first moment that is due, at least 1 ms,
// and no more than an hour, so that a clock set far back cannot overflow a timer. Whatever
// the clock does meanwhile, the once-a-second look at it computes this anew.
std::chrono::milliseconds Schlafen_Bis(Zeitpunkt jetzt, Zeitpunkt weckzeitpunkt);

class TCountdown {
public:
    std::uint8_t Aktion = 0;
    std::uint8_t Restsekunden = 0;
    std::string Text_Anfang, Text_Ende;
    std::string Status;
    int Breite = 0;
    int Button_Links = 0;
    bool Angefordert = false;

    static constexpr int Button_Breite = 75;

    void SetAktion(std::uint8_t aktion, int breite, const std::string& anfang, const std::string& ende);
    // One second of the countdown; true when the request is due now.
    bool TimerTimer();
    // The one request, whatever ticks follow; fertig gets, once the system has answered,
    // the failure message of the action when it was refused.
    void StartAktion(plattform::Systemaktionen& system, std::function<void(std::optional<std::string>)> fertig);
};

} // namespace rozova
