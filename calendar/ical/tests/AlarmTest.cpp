// The alarms that the export gives a phone, read back by the second parser (Python's
// icalendar), and by our own import, which must not take an alarm for an appointment.

#include "Kalender.h"
#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

using namespace kalender;
using dateistrg::MachDatum;

namespace {

dateistrg::TTermin Termin(int h, int m, int eh, int em, const char* text) {
    dateistrg::TTermin t;
    t.Beschreibung.Setzen(text);
    t.Anfang_Stunde = static_cast<std::uint8_t>(h);
    t.Anfang_Minute = static_cast<std::uint8_t>(m);
    t.Ende_Stunde = static_cast<std::uint8_t>(eh);
    t.Ende_Minute = static_cast<std::uint8_t>(em);
    return t;
}

// The second parser's lines of a text with --alarme; nothing where it is not installed.
std::optional<std::string> Python_Alarme(const std::string& text, const std::string& ordner) {
    if (std::system("/usr/bin/python3 -c 'import icalendar' 2>/dev/null") != 0) return std::nullopt;
    const std::string datei = ordner + "/alarme.ics";
    std::ofstream(datei, std::ios::binary) << text;
    FILE* p =
        popen((std::string("/usr/bin/python3 '") + KALENDER_PRUEFER + "' --alarme '" + datei + "' 2>&1").c_str(), "r");
    std::string aus;
    char puffer[1024];
    while (p && std::fgets(puffer, sizeof puffer, p))
        aus += puffer;
    const int rc = p ? pclose(p) : -1;
    if (rc != 0) aus += "Rückgabe " + std::to_string(rc) + "\n";
    return aus;
}

} // namespace

// Each appointment gets one display alarm the lead time before its start, with its text; each
// birthday one at 9:00 of its day. The setting "aus" gives none, and in both cases the import
// reads the same appointments back.
TEST(Alarme, JederTerminEinenBeiAusKeinen) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    testhilfe::TempOrdner ordner;
    const std::vector<TerminEintrag> termine{{MachDatum(2026, 3, 10), Termin(10, 50, 11, 30, "Zahnarzt")},
                                             {MachDatum(2026, 3, 10), Termin(0, 5, 0, 30,
                                                                             "Gr\xFC\xDF"
                                                                             "e")}};
    GeburtstagEintrag g;
    g.tag = 2;
    g.monat = 7;
    g.geburtstag.Name.Setzen("J\xF6rg");
    g.geburtstag.Jahr = 1990;
    const Zeitraum maerz{MachDatum(2026, 3, 1), MachDatum(2026, 3, 31)};

    const plattform::Vorwarnzeit faelle[] = {15, std::nullopt, 60};
    for (const plattform::Vorwarnzeit vorwarnung : faelle) {
        SCOPED_TRACE(plattform::Vorwarnzeit_Text(vorwarnung));
        const std::string text =
            Kalender_Schreiben(termine, {g}, "Europe/Berlin", plattform::lokal(2026, 3, 1, 12, 0), vorwarnung);
        // libical's own view: one VALARM per event, or none.
        std::size_t alarme = 0;
        for (auto p = text.find("BEGIN:VALARM"); p != std::string::npos; p = text.find("BEGIN:VALARM", p + 1))
            ++alarme;
        EXPECT_EQ(alarme, vorwarnung ? 3u : 0u);
        EXPECT_EQ(Kalender_Lesen(text, maerz).termine.size(), 2u);

        const auto python = Python_Alarme(text, ordner.pfad());
        if (!python) GTEST_SKIP() << "ÜBERSPRUNGEN: /usr/bin/python3 mit python3-icalendar fehlt";
        std::string alarmzeilen;
        for (std::size_t a = 0, e; a < python->size(); a = e + 1) {
            e = python->find('\n', a);
            const std::string zeile = python->substr(a, e - a);
            // Each event line, shortened to its summary, and its alarms.
            alarmzeilen += zeile.rfind("  ALARM", 0) == 0 ? zeile : "| " + zeile.substr(0, zeile.find('|'));
            alarmzeilen += "\n";
        }
        const std::string v = vorwarnung ? "-" + std::to_string(*vorwarnung) + "min" : "";
        const std::string erwartet = vorwarnung ? "| Zahnarzt\n  ALARM|DISPLAY|" + v +
                                                      "|Zahnarzt\n| Grüße\n  ALARM|DISPLAY|" + v +
                                                      "|Grüße\n| Geburtstag: Jörg (geboren 1990)\n  "
                                                      "ALARM|DISPLAY|+540min|Geburtstag: Jörg (geboren 1990)\n"
                                                : "| Zahnarzt\n| Grüße\n| Geburtstag: Jörg (geboren 1990)\n";
        EXPECT_EQ(alarmzeilen, erwartet) << *python;
    }
}
