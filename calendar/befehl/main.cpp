// wochora-kalender: the day files to and from iCalendar, on the command line.
#include "Aufruf.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    kalender::Konsole k{std::cin, std::cout, std::cerr};
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    return kalender::Befehl_Ausfuehren(argumente, k, plattform::systemDateisystem(), plattform::systemUhr());
}
