#pragma once
// What the store tests and the programs' tests share: a working folder of their own, a
// recording reporter and a time zone of their choosing.

#include "GeburtstagSpeicher.h"
#include "TerminSpeicher.h"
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
// A day of anzahl appointments "Termin 0", "Termin 1", …, one an hour from ersteStunde, each
// from :05 to :50.
dateistrg::TTerminTag Stuendliche_Termine(int anzahl, int ersteStunde);

// Saves tag as the day file name the way every program saves a day, through the store's
// guarded change: the whole day replaced, the file deleted when tag is empty. The day as
// saved (with its stamp) lands in gespeichert when given.
template <class Art, class Tag = typename Art::Tag>
dateistrg::Aenderung Tag_Ablegen(dateistrg::Tagesspeicher<Art>& s, const std::string& name, const Tag& tag,
                                 Tag* gespeichert = nullptr) {
    dateistrg::Tagesstand<Tag> t;
    s.Laden(name, t.tag, t.stand);
    std::string grund;
    const auto e = s.Aendern(
        name, t,
        [&](Tag& neu) -> std::optional<std::string> {
            neu = tag;
            return std::nullopt;
        },
        nullptr, grund);
    if (gespeichert) *gespeichert = t.tag;
    return e;
}
// The same for a store made on the spot.
inline dateistrg::Aenderung Ablegen(dateistrg::TerminSpeicher&& s, const dateistrg::TTerminTag& tag,
                                    const std::string& name) {
    return Tag_Ablegen(s, name, tag);
}
inline dateistrg::Aenderung Ablegen(dateistrg::TerminSpeicher& s, const dateistrg::TTerminTag& tag,
                                    const std::string& name) {
    return Tag_Ablegen(s, name, tag);
}
// A birthday day keeps the stamp it was saved with, as a program's day does.
inline dateistrg::Aenderung Ablegen(dateistrg::GeburtstagSpeicher& s, const std::string& name,
                                    dateistrg::TGeburtstagTag& tag) {
    return Tag_Ablegen(s, name, dateistrg::TGeburtstagTag(tag), &tag);
}
inline dateistrg::Aenderung Ablegen(dateistrg::GeburtstagSpeicher& s, const std::string& name,
                                    const dateistrg::TGeburtstagTag& tag) {
    return Tag_Ablegen(s, name, tag);
}
inline dateistrg::Aenderung Ablegen(dateistrg::GeburtstagSpeicher&& s, const std::string& name,
                                    const dateistrg::TGeburtstagTag& tag) {
    return Tag_Ablegen(s, name, tag);
}
// Empties the day, which deletes its file.
template <class Art> dateistrg::Aenderung Tag_Loeschen(dateistrg::Tagesspeicher<Art>& s, const std::string& name) {
    typename Art::Tag leer{};
    Art::Leeren(leer);
    return Tag_Ablegen(s, name, leer);
}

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
// The same as another user (its own group of that number, and "users").
int AlsBenutzer(unsigned benutzer, const std::function<void()>& tun);

// How a program run by Programm_Ausfuehren ended: its exit status (-1 when it had to be
// killed or died of a signal) and all it wrote.
struct Programmende {
    int code = -1;
    std::string ausgabe;
};
// Runs programm as a user starts it in a shell: with exactly the environment given (NAME=wert),
// its output and errors on a terminal of its own (so that a program that shows a window only
// when nobody reads its errors shows none), nothing to read. Killed after 20 seconds.
Programmende Programm_Ausfuehren(const std::string& programm, const std::vector<std::string>& argumente,
                                 const std::vector<std::string>& umgebung);
#endif

} // namespace testhilfe
