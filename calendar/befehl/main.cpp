// wochora-kalender: the day files to and from iCalendar, on the command line.
#include "Aufruf.h"
#ifdef WOCHORA_KALENDER_FENSTER
#include "Oeffnen.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
#ifdef WOCHORA_KALENDER_FENSTER
    // A calendar file opened from the desktop gets a window; everything else stays a command.
    if (kalender::Oeffnen_Aufruf(argc, argv)) return kalender::Oeffnen_Ausfuehren(argc, argv);
#endif
    std::ios::sync_with_stdio(false);
    kalender::Konsole k{std::cin, std::cout, std::cerr};
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    return kalender::Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), plattform::systemUhr());
}
