#include "Plattform.h"

namespace plattform {

std::optional<std::string> Programm_Suchen(Dateisystem& ds, const std::string& datei,
                                           const std::string& programmordner) {
    // A bare name only: a path or an option-like name is never looked up anywhere.
    if (datei.empty() || datei.find_first_of("/\\") != std::string::npos || datei[0] == '-') return std::nullopt;
    if (ds.istDatei(datei)) return datei;
    if (!programmordner.empty() && ds.istDatei(programmordner + datei)) return programmordner + datei;
    return std::nullopt;
}

} // namespace plattform
