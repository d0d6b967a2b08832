#pragma once
// One store for both kinds of day file: reading with the stamp check, loading a day as the
// windows show it, and the one guarded change through which every program writes a day.
// Each kind brings its record, its codec and its messages.

#include "GeburtstagTag.h"
#include "Speicher.h"
#include "TerminTag.h"

#include <functional>
#include <optional>
#include <string>

namespace dateistrg {

// The appointment day file.
struct TerminArt {
    using Tag = TTerminTag;
    using Bytes = TerminTag_Bytes;
    static constexpr std::uint8_t CodeZeitSetzen = 10;
    static Bytes Kodieren(const Tag& t) { return dateistrg::Kodieren(t); }
    static Tag Dekodieren(const Bytes& b) { return Dekodieren_TerminTag(b); }
    static void Leeren(Tag& t) { TerminTag_Leeren(t); }
    static bool Leer(const Tag& t) { return t.Termine[0].Beschreibung.Leer(); }
    static void Ordnen(Tag&) {}
    static std::string Meldung(std::uint8_t code);
    static std::string Nicht_Ersetzbar(const std::string& name);
};

// The birthday day file.
struct GeburtstagArt {
    using Tag = TGeburtstagTag;
    using Bytes = GeburtstagTag_Bytes;
    static constexpr std::uint8_t CodeZeitSetzen = 6;
    static Bytes Kodieren(const Tag& t) { return dateistrg::Kodieren(t); }
    static Tag Dekodieren(const Bytes& b) { return Dekodieren_GeburtstagTag(b); }
    static void Leeren(Tag& t) { GeburtstagTag_Leeren(t); }
    static bool Leer(const Tag& t);
    // A file from another tool may leave gaps between names; a loaded day has none, so that
    // each line of a list is the slot of its number.
    static void Ordnen(Tag& t);
    static std::string Meldung(std::uint8_t code);
    static std::string Nicht_Ersetzbar(const std::string& name);
};

// A day as a window shows it: its record, what was read of its file, and the last cheap look.
template <class Tag> struct Gezeigt {
    Tag& tag;
    Stand& stand;
    Gesehen& gesehen;
};

template <class Art> class Tagesspeicher {
public:
    using Tag = typename Art::Tag;
    using Aendern_Fn = std::function<std::optional<std::string>(Tag&)>;

    explicit Tagesspeicher(Umgebung u);

    std::uint8_t DateiFehler() const { return dateiFehler_; }
    void Fehler_Melden(std::uint8_t c) { speicher_.Fehler_Melden(c); }
    void Fehler_Melden(std::uint8_t c, const std::string& text) { speicher_.Fehler_Melden(c, text); }
    void Hinweis_Melden(const std::string& text) { speicher_.Hinweis_Melden(text); }
    bool DateiVorhanden(const std::string& name) { return speicher_.DateiVorhanden(name); }
    const std::string& Ordner() const { return speicher_.Ordner(); }
    plattform::Dateisystem& Dateien() const { return speicher_.Dateien(); }

    // The file's record in tag, unless a step reported something; stand, when given,
    // receives what was read, whatever was reported.
    void Lesen(const std::string& name, Tag& tag, Stand* stand = nullptr);
    // A day as the windows show it: its file's record when the file exists and was read
    // without a report, empty otherwise; a missing file leaves DateiFehler as it was.
    void Laden(const std::string& name, Tag& tag, Stand& stand);
    // The one change of a day that every writer uses (see Tag_Aendern). The day's stamp in
    // memory becomes the one of the file as it is afterwards.
    Aenderung Aendern(const std::string& name, Tagesstand<Tag>& tag, const Aendern_Fn& aendern,
                      const std::function<void(const Tag&)>& zeigen, std::string& grund);

    // The day file as it is now, without any report (see Leser::Stand_Lesen).
    Stand Stand_Lesen(const std::string& name) { return speicher_.Stand_Lesen(name); }
    // A whole day file put back with its own bytes and time (see Speicher::Datei_Einsetzen).
    Ergebnis Einsetzen(const std::string& name, std::span<const std::uint8_t> inhalt, plattform::Zeitpunkt zeit,
                       const Stand& erwartet) {
        return speicher_.Datei_Einsetzen(inhalt, name, zeit, erwartet);
    }

    void Ansehen(const std::string& name, Gesehen& gesehen) { speicher_.Ansehen(name, gesehen); }
    bool Anders_Als(const std::string& name, Gesehen& gesehen, const Stand& stand) {
        return speicher_.Anders_Als(name, gesehen, stand);
    }

    // A shown day: loaded after a look at its file, so that a change in between shows later.
    void Zeigen(const std::string& name, Gezeigt<Tag> g);
    // Loads a shown day anew when its file differs from what was read; gives whether it did.
    bool Nachschauen(const std::string& name, Gezeigt<Tag> g);
    // Whether a shown day may be changed now, asked before the user types a change: only when
    // its file, if any, was read cleanly (the user is told otherwise). A day that was not,
    // but reads cleanly now, is loaded and shown (anzeigen) first. Another program's change
    // of a clean day is no obstacle: the change itself applies to the day as it is then.
    bool Aenderbar(const std::string& name, Gezeigt<Tag> g, const std::function<void()>& anzeigen);
    // One change of a shown day. anzeigen runs whenever the day in g changed: before the
    // save, and after a change that no longer fits, whose reason the user is then told.
    Aenderung Aendern(const std::string& name, Gezeigt<Tag> g, const Aendern_Fn& aendern,
                      const std::function<void()>& anzeigen);

protected:
    std::uint8_t dateiFehler_ = 0;
    Speicher speicher_;
};

extern template class Tagesspeicher<TerminArt>;
extern template class Tagesspeicher<GeburtstagArt>;

} // namespace dateistrg
