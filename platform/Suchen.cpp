#include "Plattform.h"

namespace plattform {
namespace {

// A bare name only: a path, a drive, a stream or an option-like name is never looked up.
bool NurName(const std::string& datei) {
    return !datei.empty() && datei.find_first_of("/\\:") == std::string::npos && datei[0] != '-';
}

} // namespace

std::optional<std::string> Programm_Suchen(Dateisystem& ds, const std::string& datei,
                                           const std::string& programmordner) {
    if (!NurName(datei)) return std::nullopt;
    // The installed suite first: a file of the same name in a shared working folder may have
    // been put there by anyone who may write that folder.
    if (!programmordner.empty() && ds.istProgramm(programmordner + datei, Fundort::Programmordner))
        return programmordner + datei;
    if (ds.istProgramm(datei, Fundort::Arbeitsordner)) return datei;
    return std::nullopt;
}

std::string Programm_Fuer_Shell(Dateisystem& ds, const std::string& datei, const std::string& programmordner) {
    if (NurName(datei) && !programmordner.empty() && ds.istProgramm(programmordner + datei, Fundort::Programmordner))
        return programmordner + datei;
    return datei;
}

} // namespace plattform
