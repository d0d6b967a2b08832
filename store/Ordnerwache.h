#pragma once
// The working folder going away and coming back: renamed, removed, or on a network drive that
// was cut off. The process stays in the folder it was started in whatever happens to its name,
// and would go on reading and writing there unseen by the other programs; every program looks
// at it the same way, and the planners tell and refuse alike.

#include "Speicher.h"

#include <functional>
#include <string>

namespace dateistrg {

// What one look found, against the look before.
enum class Ordnerlage : std::uint8_t {
    Da,       // there, as before
    Gegangen, // gone since the last look
    Weg,      // still gone
    Zurueck,  // there again (or another folder under its name): read every day anew
};

class Ordnerwache {
public:
    // ordner: the working folder as a full path; empty watches nothing.
    Ordnerwache(plattform::Dateisystem& ds, std::string ordner);

    // One look. A folder that its name names again but that is not the one the process stayed
    // in (a share mounted anew, a folder put back) is entered, so that the days are read and
    // written where the other programs find them.
    Ordnerlage Pruefen();
    bool Fehlt() const { return fehlt_; }
    const std::string& Ordner() const { return ordner_; }

private:
    plattform::Dateisystem& ds_;
    std::string ordner_;
    bool fehlt_ = false;
};

// The planners' part: a folder that goes is told once, the days shown stay as last read, and
// no change is taken until it is back. gezeigt says what the window shows ("Die Woche zeigt
// die Termine"), aenderbar what can be changed again ("lässt sich die Woche").
class Planerordner {
public:
    // store: the program's store, whose reporter tells the user and whose folder is watched.
    template <class Store>
    Planerordner(Store& store, std::string gezeigt, std::string aenderbar)
        : melden_([&store](std::uint8_t c, const std::string& t) { store.Fehler_Melden(c, t); }),
          wache_(store.Dateien(), store.Ordner()), gezeigt_(std::move(gezeigt)), aenderbar_(std::move(aenderbar)) {}

    // Called when Fehlt() changes, before the user is told.
    std::function<void()> Anzeigen;
    bool Fehlt() const { return wache_.Fehlt(); }

    // The regular look (a timer's): tells once, with an error box, when the folder goes.
    Ordnerlage Nachsehen();
    // Before a change: whether the folder is there. A folder that has been gone a while
    // refuses the change with its own message; one that goes just now is told once.
    bool Da();

    std::string Weg_Text() const;
    std::string Fehlt_Text() const;

private:
    std::function<void(std::uint8_t code, const std::string& text)> melden_;
    Ordnerwache wache_;
    std::string gezeigt_, aenderbar_;
};

} // namespace dateistrg
