#pragma once
// What the store tests and the programs' tests share: a working folder of their own, a
// recording reporter and a time zone of their choosing.

#include "GeburtstagTag.h"
#include "Speicher.h"
#include "TestPlattform.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testhilfe {

// Creates a fresh folder, makes it the working folder, and on destruction goes back and
// removes it with everything in it.
class TempOrdner {
public:
    TempOrdner();
    ~TempOrdner();
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;
    const std::string& pfad() const { return pfad_; }

private:
    std::string pfad_;
    std::string vorher_;
};

struct Meldung {
    enum Art { Fehler, Hinweis } art;
    std::string text;
    bool operator==(const Meldung&) const = default;
};

class AufzeichnenderMelder final : public dateistrg::Melder {
public:
    void Fehler(const std::string& t) override { meldungen.push_back({Meldung::Fehler, t}); }
    void Hinweis(const std::string& t) override { meldungen.push_back({Meldung::Hinweis, t}); }
    std::vector<std::string> texte() const;
    std::vector<Meldung> meldungen;
};

// A birthday day with the given names and years in slots 0, 1, ...
dateistrg::TGeburtstagTag GeburtstagTag_Mit(std::initializer_list<std::pair<const char*, int>> eintraege);

// Sets TZ for the rest of the test program.
void Zeitzone(const char* tz);

std::vector<unsigned char> DateiBytes(const std::string& name);
void DateiSchreiben(const std::string& name, const std::vector<unsigned char>& bytes);
// A file that this system would take for a program by its first bytes and rights (an ELF
// head with its run bits on Linux, "MZ" on Windows); nothing can run it.
void ProgrammSchreiben(const std::string& name);
// The same for the other system, which this one cannot run.
void FremdesProgrammSchreiben(const std::string& name);
// Moves a file's modification time by the given seconds, as an editor or a copy would.
void DateizeitVerschieben(const std::string& name, int sekunden);
// The temporary files of saves of name that are still lying about.
std::vector<std::string> TempReste(const std::string& name);
// Gives nach the modification time of von, as a copy that keeps the time would.
void DateizeitUebernehmen(const std::string& von, const std::string& nach);

#ifndef _WIN32
// Root passes every permission check, so the user is played by a child process that has
// dropped to nobody (65534), member of the group "users" (100) too and of no other. Runs tun
// there; the child's verdict is its exit status, 0 when no check failed.
int AlsNiemand(const std::function<void()>& tun);
#endif

} // namespace testhilfe
