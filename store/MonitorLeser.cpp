/*
 * Gives the monitor read-only access to both kinds of day file through two Leser that share one
 * dateiFehler_, each with its own message texts. Each read resets that shared code and decodes
 * only while it stays 0, so DateiFehler() always tells about the last read. The week loaders pass
 * Tage_Laden a file name, a read step and a clear step for each of the seven days from start.
 */
#include "MonitorLeser.h"

namespace dateistrg {

std::string Lesefehler_Text(Dateiart art, std::uint8_t c) {
    const char* suffix = "";
    // A code other than these four gives just "Die Termindatei" or "Die Geburtstagdatei", with no
    // ending.
    switch (c) {
    case code::Oeffnen:
        suffix = " konnte nicht geöffnet werden!";
        break;
    case code::Lesen:
        suffix = " konnte nicht gelesen werden!";
        break;
    case code::Schliessen:
        suffix = " konnte nicht geschlossen werden!";
        break;
    case code::Geaendert:
        suffix = " wurde geändert!";
        break;
    }
    return std::string("Die ") + (art == Dateiart::Termin ? "Termindatei" : "Geburtstagdatei") + suffix;
}

MonitorLeser::MonitorLeser(Umgebung u)
    : uhr_(u.uhr),
      termine_(
          u, [](std::uint8_t c) { return Lesefehler_Text(Dateiart::Termin, c); }, dateiFehler_, TTerminTag_Groesse),
      geburtstage_(
          u, [](std::uint8_t c) { return Lesefehler_Text(Dateiart::Geburtstag, c); }, dateiFehler_,
          TGeburtstagTag_Groesse) {}

void MonitorLeser::Lesefehler_Melden(Dateiart art, std::uint8_t c) {
    (art == Dateiart::Termin ? termine_ : geburtstage_).Fehler_Melden(c);
}

void MonitorLeser::TerminTag_Lesen(TTerminTag& tag, const std::string& name) {
    TerminTag_Bytes b{};
    termine_.Satz_Lesen(b, name);
    // Satz_Lesen resets the shared code first, so an earlier error does not block this read.
    if (dateiFehler_ == 0) tag = Dekodieren_TerminTag(b);
}

void MonitorLeser::GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag) {
    GeburtstagTag_Bytes b{};
    geburtstage_.Satz_Lesen(b, name);
    if (dateiFehler_ == 0) tag = Dekodieren_GeburtstagTag(b);
}

void MonitorLeser::Woche_Laden(Datum start, std::span<TTerminTag, 7> tage) {
    Tage_Laden(
        termine_, start, tage, [](Datum d) { return TerminDateiName(d); },
        [this](TTerminTag& t, const std::string& n) { TerminTag_Lesen(t, n); },
        [](TTerminTag& t) { TerminTag_Leeren(t); });
}

void MonitorLeser::GeburtstagWoche_Laden(Datum start, std::span<TGeburtstagTag, 7> tage) {
    Tage_Laden(
        geburtstage_, start, tage, [](Datum d) { return GeburtstagDateiName(d); },
        [this](TGeburtstagTag& t, const std::string& n) { GeburtstagTag_Lesen(n, t); },
        [](TGeburtstagTag& t) { GeburtstagTag_Leeren(t); });
}

std::string MonitorLeser::Alter_Text(std::int32_t jahr, Datum d) const {
    const Datum heute = Heute();
    // The birth year as the unsigned 16-bit number that the age has always been counted from.
    int alter = static_cast<int>(heute.year()) - static_cast<int>(static_cast<std::uint16_t>(jahr));
    // One less before this year's birthday. Someone born in 1990 with a birthday on 10 June is 34
    // on 1 June 2025.
    if (heute.month() < d.month() || (heute.month() == d.month() && heute.day() < d.day())) --alter;
    return std::to_string(alter);
}

} // namespace dateistrg
