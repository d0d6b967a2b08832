// An iCalendar file from anywhere: whatever libical makes of it, every appointment that the
// import takes fits a day file and passes the editor's checks, and what it writes back out
// reads back the same. Read as the import reads it: a text that breaks off gives what is complete.
#include "Kalender.h"
#include "Pruefen.h"

#include <cstdlib>
#include <ctime>

using namespace kalender;
using dateistrg::MachDatum;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const Zeitraum bereich{MachDatum(2026, 1, 1), MachDatum(2026, 12, 31)};
    const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    const Gelesen g = Kalender_Lesen(text, bereich, true);
    if (!g.ok) {
        FUZZ_PRUEFEN(g.termine.empty() && g.uebersprungen.empty());
        return 0;
    }
    dateistrg::TTerminTag tag;
    dateistrg::TerminTag_Leeren(tag);
    std::vector<TerminEintrag> zurueck;
    for (const Vorhaben& v : g.termine) {
        FUZZ_PRUEFEN(bereich.von <= v.tag && v.tag <= bereich.bis);
        FUZZ_PRUEFEN(v.Anfang_Stunde <= 23 && v.Ende_Stunde <= 23 && v.Anfang_Minute <= 59 && v.Ende_Minute <= 59);
        FUZZ_PRUEFEN(dateistrg::Zeit_Minuten(v.Ende_Stunde, v.Ende_Minute) >
                     dateistrg::Zeit_Minuten(v.Anfang_Stunde, v.Anfang_Minute));
        FUZZ_PRUEFEN(!v.Beschreibung.empty() && v.Beschreibung.size() <= 255);
        FUZZ_PRUEFEN(v.Beschreibung.front() != ' ' && v.Beschreibung.back() != ' ');
        for (unsigned char c : v.Beschreibung)
            FUZZ_PRUEFEN(c >= 0x20 && c != 0x7F);
        // All on one day, as the worst case: the day stays a valid day.
        Vorhaben selberTag = v;
        selberTag.tag = bereich.von;
        std::string grund;
        if (Termin_Hinzufuegen(tag, selberTag, grund) == Eintragung::Abgelehnt) FUZZ_PRUEFEN(!grund.empty());
        if (zurueck.size() < 40) {
            TerminEintrag e{v.tag, {}};
            e.termin.Beschreibung.Setzen(v.Beschreibung);
            e.termin.Anfang_Stunde = v.Anfang_Stunde;
            e.termin.Anfang_Minute = v.Anfang_Minute;
            e.termin.Ende_Stunde = v.Ende_Stunde;
            e.termin.Ende_Minute = v.Ende_Minute;
            zurueck.push_back(e);
        }
    }
    const int n = dateistrg::TerminTag_Anzahl(tag);
    FUZZ_PRUEFEN(n <= 20);
    for (int k = 0; k < n; ++k) {
        const auto& a = tag.Termine[k];
        const int s = dateistrg::Zeit_Minuten(a.Anfang_Stunde, a.Anfang_Minute);
        const int e = dateistrg::Zeit_Minuten(a.Ende_Stunde, a.Ende_Minute);
        FUZZ_PRUEFEN(e > s);
        if (k + 1 < n) {
            const auto& b = tag.Termine[k + 1];
            // Sorted, and no two share a minute.
            FUZZ_PRUEFEN(dateistrg::Zeit_Minuten(b.Anfang_Stunde, b.Anfang_Minute) >= e);
        }
    }

    // What the import took goes out and comes back unchanged.
    const std::string aus = Kalender_Schreiben(zurueck, {}, "Europe/Berlin", dateistrg::Mitternacht(bereich.von));
    const Gelesen wieder = Kalender_Lesen(aus, bereich);
    FUZZ_PRUEFEN(wieder.ok && wieder.uebersprungen.empty() && wieder.termine.size() == zurueck.size());
    for (std::size_t i = 0; i < zurueck.size(); ++i) {
        const auto& a = zurueck[i];
        const auto& b = wieder.termine[i];
        FUZZ_PRUEFEN(a.tag == b.tag && a.termin.Beschreibung.Text() == b.Beschreibung);
        FUZZ_PRUEFEN(a.termin.Anfang_Stunde == b.Anfang_Stunde && a.termin.Anfang_Minute == b.Anfang_Minute &&
                     a.termin.Ende_Stunde == b.Ende_Stunde && a.termin.Ende_Minute == b.Ende_Minute);
    }
    return 0;
}
