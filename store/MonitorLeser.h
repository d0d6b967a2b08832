#pragma once
// The monitor's read-only view of both kinds of day file, with one reporter and one
// DateiFehler for both. It has no writer and no delete.

#include "GeburtstagTag.h"
#include "Speicher.h"
#include "TerminTag.h"

namespace dateistrg {

enum class Dateiart { Termin, Geburtstag };

std::string Lesefehler_Text(Dateiart art, std::uint8_t code);

class MonitorLeser {
public:
    explicit MonitorLeser(Umgebung u);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Lesefehler_Melden(Dateiart art, std::uint8_t code);
    void Hinweis_Melden(const std::string& text) { termine_.Hinweis_Melden(text); }
    bool DateiVorhanden(const std::string& name) { return termine_.DateiVorhanden(name); }

    void TerminTag_Lesen(TTerminTag& tag, const std::string& name);
    void GeburtstagTag_Lesen(const std::string& name, TGeburtstagTag& tag);
    void Woche_Laden(Datum start, std::span<TTerminTag, 7> tage);
    void GeburtstagWoche_Laden(Datum start, std::span<TGeburtstagTag, 7> tage);

    // The working folder the readers were made in, and their file steps.
    const std::string& Ordner() const { return termine_.Ordner(); }
    plattform::Dateisystem& Dateien() const { return termine_.Dateien(); }

    Zeitpunkt Jetzt() const { return uhr_.jetzt(); }
    Datum Heute() const { return DatumVon(Jetzt()); }
    int Aktuelle_Stunde() const { return StundeVon(Jetzt()); }
    // The age on the current date of a person born in jahr whose birthday falls on d's day
    // and month.
    std::string Alter_Text(std::int32_t jahr, Datum d) const;

private:
    plattform::Uhr& uhr_;
    std::uint8_t dateiFehler_ = 0;
    Leser termine_;
    Leser geburtstage_;
};

} // namespace dateistrg
