/*
 * Supplies the German message texts for appointment days and birthday days, and implements
 * Tagesspeicher<Art>, which wraps a Speicher and turns its raw record into a Tag through Art's
 * Dekodieren and Kodieren. Laden reads a day together with its Stand and puts it in order. Aendern
 * hands Tag_Aendern a Tagesart built from Laden, Satz_Schreiben and Datei_Loeschen. The Gezeigt
 * overloads keep a shown day's tag, stand and look in step: Zeigen looks before it loads,
 * Nachschauen reloads only on a difference, and Aenderbar and Aendern refuse a day that was not
 * read cleanly.
 */
#include "Tagesspeicher.h"
#include "Satz.h"
#include "Tagesregeln.h"

#include <algorithm>

namespace dateistrg {

namespace {
// What the user can do about such a day. Mostly it was copied or moved without its time (a
// plain copy, a mail, a transfer to another computer), and only the command line's repair can
// set that right; a binary file is nothing to look into. The command line exists on Linux only.
#ifdef _WIN32
constexpr const char* Nicht_Ersetzbar_Rat = "Stellen Sie den Tag aus einer Sicherung wieder her.";
#else
constexpr const char* Nicht_Ersetzbar_Rat =
    "Wurde die Datei ohne ihre Zeit kopiert oder verschoben, macht der Befehl „wochora-kalender reparieren“ sie "
    "wieder lesbar. Ist sie beschädigt, holen Sie den Tag mit „wochora-kalender wiederherstellen-ordner“ aus "
    "einer Sicherung zurück.";
#endif

// Each paragraph ends with two \r, so the reason, the refusal and the advice stand apart in the
// message box.
std::string Nicht_Ersetzbar_Text(const char* datei, const std::string& name) {
    const std::string grund = std::string("Die Änderung wurde nicht gespeichert!\r\rDie ") + datei + " „" + name +
                              "“ ließ sich nicht einwandfrei lesen. Damit nichts von dem verloren geht, was sie "
                              "enthält, wird sie nicht überschrieben.\r\r";
    return grund + Nicht_Ersetzbar_Rat;
}
} // namespace

// Unnamed codes such as 42 give "Unbekannter Fehler 42!". CodeZeitSetzen is a case label here, so
// it must differ from every other label or the switch does not compile.
std::string TerminArt::Meldung(std::uint8_t c) {
    switch (c) {
    case 1:
        return "Die Termindatei konnte nicht erstellt werden!";
    case 2:
        return "Die Termindatei konnte nicht geöffnet werden!";
    case 3:
        return "Die Termindatei konnte nicht gespeichert werden!";
    case 4:
        return "Die Termindatei konnte nicht gelesen werden!";
    case 5:
        return "Die Termindatei konnte nicht geschlossen werden!";
    case 6:
        return "Die Komponente 'Rozova.exe' wurde nicht gefunden!";
    case 7:
        return "Die Termindatei wurde geändert!";
    case 8:
        return "Die Komponente 'Festora.exe' wurde nicht gefunden!";
    case 9:
        return "Die Termindatei konnte nicht gelöscht werden!";
    case CodeZeitSetzen:
        return "Die Zeit der Termindatei konnte nicht geändert werden!";
    default:
        return "Unbekannter Fehler " + std::to_string(c) + "!";
    }
}

std::string TerminArt::Nicht_Ersetzbar(const std::string& name) { return Nicht_Ersetzbar_Text("Termindatei", name); }

// A birthday day whose every name is empty counts as empty, so Tag_Aendern deletes its file rather
// than writing a record of blanks.
bool GeburtstagArt::Leer(const Tag& t) {
    return std::all_of(t.Geburtstage.begin(), t.Geburtstage.end(), [](const TGeburtstag& g) { return g.Name.Leer(); });
}

// Runs after every load, so each list line is the slot of the same number before any change is
// applied.
void GeburtstagArt::Ordnen(Tag& t) { Luecken_Schliessen(t); }

std::string GeburtstagArt::Meldung(std::uint8_t c) {
    switch (c) {
    case 1:
        return "Die Geburtstagdatei konnte nicht erstellt werden!";
    case 2:
        return "Die Geburtstagdatei konnte nicht geöffnet werden!";
    case 3:
        return "Die Geburtstagdatei konnte nicht gespeichert werden!";
    case 4:
        return "Die Geburtstagdatei konnte nicht gelesen werden!";
    case 5:
        return "Die Geburtstagdatei konnte nicht geschlossen werden!";
    case CodeZeitSetzen:
        return "Die Zeit der Geburtstagdatei konnte nicht geändert werden!";
    case 7:
        return "Die Geburtstagdatei wurde geändert!";
    case 9:
        return "Die Geburtstagdatei konnte nicht gelöscht werden!";
    default:
        return "Unbekannter Fehler " + std::to_string(c) + "!";
    }
}

std::string GeburtstagArt::Nicht_Ersetzbar(const std::string& name) {
    return Nicht_Ersetzbar_Text("Geburtstagdatei", name);
}

// The record size is the element count of Art::Bytes, so a record read or written is exactly that
// many bytes.
template <class Art>
Tagesspeicher<Art>::Tagesspeicher(Umgebung u)
    : speicher_(u, &Art::Meldung, dateiFehler_, std::tuple_size_v<typename Art::Bytes>, Art::CodeZeitSetzen) {}

// Decodes only when no step reported anything; otherwise tag is left as it was, and Tag_Laden then
// empties it.
template <class Art> void Tagesspeicher<Art>::Lesen(const std::string& name, Tag& tag, Stand* stand) {
    typename Art::Bytes b{};
    speicher_.Satz_Lesen(b, name, stand);
    if (dateiFehler_ == 0) tag = Art::Dekodieren(b);
}

template <class Art> void Tagesspeicher<Art>::Laden(const std::string& name, Tag& tag, Stand& stand) {
    // Reset first, so a missing file leaves a stand with no file, which Ersetzbar accepts.
    stand = {};
    Tag_Laden(
        speicher_, name, tag, [&](Tag& t, const std::string& n) { Lesen(n, t, &stand); }, &Art::Leeren);
    Art::Ordnen(tag);
}

template <class Art>
Aenderung Tagesspeicher<Art>::Aendern(const std::string& name, Tagesstand<Tag>& tag, const Aendern_Fn& aendern,
                                      const std::function<void(const Tag&)>& zeigen, std::string& grund) {
    const Tagesart<Tag> art{
        [this](const std::string& n, Tag& t, Stand& s) { Laden(n, t, s); },
        [this](const std::string& n, const Tag& t, const Stand& erwartet, Stand& neu) {
            typename Art::Bytes b = Art::Kodieren(t);
            return speicher_.Satz_Schreiben(b, n, erwartet, neu);
        },
        [this](const std::string& n, const Stand& erwartet) { return speicher_.Datei_Loeschen(n, erwartet); },
        &Art::Leer, &Art::Nicht_Ersetzbar};
    const Aenderung e = Tag_Aendern(speicher_, art, name, tag, aendern, zeigen, grund);
    // Satz_Schreiben leaves the fresh stamp in the encoded copy, not in tag, so it is taken from
    // the stored bytes. After a delete the stand is empty and the old stamp stays.
    if (tag.stand.inhalt.size() >= 4) tag.tag.Stempel = LiesU32(tag.stand.inhalt.data());
    return e;
}

template <class Art> void Tagesspeicher<Art>::Zeigen(const std::string& name, Gezeigt<Tag> g) {
    // Looks before loading: a change made between the two shows on the next Nachschauen.
    Ansehen(name, g.gesehen);
    Laden(name, g.tag, g.stand);
}

// Returns true only when the day was reloaded, telling the caller to redraw it.
template <class Art> bool Tagesspeicher<Art>::Nachschauen(const std::string& name, Gezeigt<Tag> g) {
    if (!Anders_Als(name, g.gesehen, g.stand)) return false;
    Laden(name, g.tag, g.stand);
    return true;
}

template <class Art>
bool Tagesspeicher<Art>::Aenderbar(const std::string& name, Gezeigt<Tag> g, const std::function<void()>& anzeigen) {
    if (g.stand.Ersetzbar()) return true;
    // It may read cleanly by now (its time fixed by the program that saved it); such a day
    // showed empty, so no row of it can have been marked.
    if (speicher_.Stand_Lesen(name).Ersetzbar()) {
        // Reloads and looks anew. If it still does not read cleanly, it falls through to the
        // refusal.
        Zeigen(name, g);
        if (anzeigen) anzeigen();
        if (g.stand.Ersetzbar()) return true;
    }
    Fehler_Melden(code::NichtErsetzbar, Art::Nicht_Ersetzbar(name));
    return false;
}

template <class Art>
Aenderung Tagesspeicher<Art>::Aendern(const std::string& name, Gezeigt<Tag> g, const Aendern_Fn& aendern,
                                      const std::function<void()>& anzeigen) {
    Tagesstand<Tag> t{g.tag, g.stand};
    std::string grund;
    const Aenderung e = Aendern(
        name, t, aendern,
        [&](const Tag& neu) {
            // Shows the day about to be saved, so a store message that follows stands over a list
            // that already shows it.
            g.tag = neu;
            if (anzeigen) anzeigen();
        },
        grund);
    g.tag = t.tag;
    g.stand = t.stand;
    // Own saves look new; the next look compares the content.
    g.gesehen.bekannt = false;
    // In these two cases t holds the day as stored, possibly reread, so the list is redrawn before
    // the message.
    if (e == Aenderung::Passt_Nicht || e == Aenderung::Nicht_Lesbar) {
        if (anzeigen) anzeigen();
    }
    if (e == Aenderung::Passt_Nicht) Hinweis_Melden(grund);
    if (e == Aenderung::Nicht_Lesbar) Fehler_Melden(code::NichtErsetzbar, grund);
    return e;
}

// The template members are defined only in this file, so only these two kinds can be used.
template class Tagesspeicher<TerminArt>;
template class Tagesspeicher<GeburtstagArt>;

} // namespace dateistrg
