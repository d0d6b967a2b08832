/*
 * Builds the local moments that tests compare with.
 */
#include "TestPlattform.h"

namespace plattform {

// The parts are simply added, so hour 25 runs into the next day.
Zeitpunkt lokal(int jahr, unsigned monat, unsigned tag, int stunde, int minute, int sekunde, int millis) {
    using namespace std::chrono;
    return time_point_cast<milliseconds>(sys_days{year{jahr} / month{monat} / day{tag}}) + hours{stunde} +
           minutes{minute} + seconds{sekunde} + milliseconds{millis};
}

} // namespace plattform
