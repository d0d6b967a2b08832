#pragma once
// Test doubles of the platform layer: a settable clock, a file system that can make any
// single step fail, a recording launcher and fake system actions.

#include "Plattform.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace plattform {

class TestUhr final : public Uhr {
public:
    explicit TestUhr(Zeitpunkt start = {}) : jetzt_(start) {}
    Zeitpunkt jetzt() const override { return jetzt_; }
    void stellen(Zeitpunkt t) { jetzt_ = t; }
    void vorstellen(std::chrono::milliseconds d) { jetzt_ += d; }

private:
    Zeitpunkt jetzt_;
};

// A local wall-clock moment from its parts, for tests and the windows' presets.
Zeitpunkt lokal(int jahr, unsigned monat, unsigned tag, int stunde = 0, int minute = 0, int sekunde = 0,
                int millis = 0);

enum class Schritt { IstDatei, Oeffnen, Erstellen, ErsetzbarMachen, Lesen, Schreiben, Flush, Schliessen, Loeschen,
                     Umbenennen, OrdnerSichern, ZeitLesen, ZeitSetzen, Ansehen, Hinlegen, Sichern, Sperren };

// Passes every call to the real file system, except that it fails the n-th call of a
// chosen step; it keeps count of the handles that are still open. beiSchritt, when set, runs
// before each step: the place for another program to act at an exact moment.
class FehlerDateisystem final : public Dateisystem {
public:
    explicit FehlerDateisystem(Dateisystem& echt = systemDateisystem()) : echt_(echt) {}

    // Fails the n-th call of step s from now on.
    void scheitern(Schritt s, int nterAufruf = 1) { fehler_[s] = aufrufe(s) + nterAufruf; }
    void zuruecksetzen() {
        fehler_.clear();
        aufrufe_.clear();
    }
    int aufrufe(Schritt s) const {
        auto it = aufrufe_.find(s);
        return it == aufrufe_.end() ? 0 : it->second;
    }
    std::size_t offeneDateien() const { return offen_.size(); }

    std::function<void(Schritt)> beiSchritt;

    bool istDatei(const std::string& n) override { return !faellt(Schritt::IstDatei) && echt_.istDatei(n); }
    bool istProgramm(const std::string& n, Fundort ort) override { return echt_.istProgramm(n, ort); }
    std::optional<DateiHandle> oeffnen(const std::string& n) override {
        if (faellt(Schritt::Oeffnen)) return std::nullopt;
        return merken(echt_.oeffnen(n));
    }
    using Dateisystem::erstellen;
    std::optional<DateiHandle> erstellen(const std::string& n, Rechte r) override {
        if (faellt(Schritt::Erstellen)) return std::nullopt;
        return merken(echt_.erstellen(n, r));
    }
    bool ersetzbarMachen(DateiHandle h, const std::string& ziel) override {
        return !faellt(Schritt::ErsetzbarMachen) && echt_.ersetzbarMachen(h, ziel);
    }
    bool lesen(DateiHandle h, void* p, std::size_t n) override {
        return !faellt(Schritt::Lesen) && echt_.lesen(h, p, n);
    }
    std::optional<std::size_t> lesenHoechstens(DateiHandle h, void* p, std::size_t n) override {
        if (faellt(Schritt::Lesen)) return std::nullopt;
        return echt_.lesenHoechstens(h, p, n);
    }
    bool schreiben(DateiHandle h, const void* p, std::size_t n) override {
        return !faellt(Schritt::Schreiben) && echt_.schreiben(h, p, n);
    }
    bool flush(DateiHandle h) override { return !faellt(Schritt::Flush) && echt_.flush(h); }
    bool schliessen(DateiHandle h) override {
        // A failed close still releases the handle, as on the real systems.
        offen_.erase(h);
        const bool ok = echt_.schliessen(h);
        return !faellt(Schritt::Schliessen) && ok;
    }
    bool loeschen(const std::string& n) override { return !faellt(Schritt::Loeschen) && echt_.loeschen(n); }
    bool umbenennen(const std::string& a, const std::string& b) override {
        return !faellt(Schritt::Umbenennen) && echt_.umbenennen(a, b);
    }
    bool hinlegen(const std::string& a, const std::string& b) override {
        return !faellt(Schritt::Hinlegen) && echt_.hinlegen(a, b);
    }
    bool sichern(const std::vector<std::string>& n) override { return !faellt(Schritt::Sichern) && echt_.sichern(n); }
    bool ordnerSichern(const std::string& n) override {
        return !faellt(Schritt::OrdnerSichern) && echt_.ordnerSichern(n);
    }
    // A failed lock is a folder without locks: the save goes on without.
    std::optional<DateiHandle> sperren(const std::string& n, std::chrono::milliseconds grenze) override {
        if (faellt(Schritt::Sperren) || ohneSperre) return std::nullopt;
        return merken(echt_.sperren(n, grenze));
    }
    void entsperren(DateiHandle h) override {
        offen_.erase(h);
        echt_.entsperren(h);
    }
    // Every lock fails, as on a share that keeps none.
    bool ohneSperre = false;
    std::optional<Merkmale> ansehen(const std::string& n) override {
        if (faellt(Schritt::Ansehen)) return std::nullopt;
        return echt_.ansehen(n);
    }
    std::vector<std::string> auflisten(const std::string& p) override { return echt_.auflisten(p); }
    std::uint64_t prozessKennung() override { return echt_.prozessKennung(); }
    bool prozessLebt(std::uint64_t k) override { return echt_.prozessLebt(k); }
    std::string rechnerName() override { return rechner.empty() ? echt_.rechnerName() : rechner; }
    // Another computer's name, for leftovers that are not this one's.
    std::string rechner;
    bool schreibgeschuetzt(const std::string& n) override { return echt_.schreibgeschuetzt(n); }
    std::string arbeitsordner() override { return echt_.arbeitsordner(); }
    bool istArbeitsordner(const std::string& p) override { return echt_.istArbeitsordner(p); }
    bool arbeitsordnerBetreten(const std::string& p) override { return echt_.arbeitsordnerBetreten(p); }
    std::optional<Zeitpunkt> zeitLesen(DateiHandle h) override {
        if (faellt(Schritt::ZeitLesen)) return std::nullopt;
        return echt_.zeitLesen(h);
    }
    bool zeitSetzen(DateiHandle h, Zeitpunkt t) override {
        return !faellt(Schritt::ZeitSetzen) && echt_.zeitSetzen(h, t);
    }

private:
    bool faellt(Schritt s) {
        if (beiSchritt) beiSchritt(s);
        const int n = ++aufrufe_[s];
        auto it = fehler_.find(s);
        return it != fehler_.end() && it->second == n;
    }
    std::optional<DateiHandle> merken(std::optional<DateiHandle> h) {
        if (h) offen_.insert(*h);
        return h;
    }

    Dateisystem& echt_;
    std::map<Schritt, int> fehler_;
    std::map<Schritt, int> aufrufe_;
    std::set<DateiHandle> offen_;
};

struct StartAufruf {
    std::string datei, parameter, ordner;
    bool operator==(const StartAufruf&) const = default;
};

class AufzeichnenderStarter final : public Starter {
public:
    void starten(const std::string& d, const std::string& p, const std::string& o) override {
        aufrufe.push_back({d, p, o});
    }
    std::vector<StartAufruf> aufrufe;
};

// Answers at once with antwort, or, when spaeter is set, keeps the answer until the test
// gives it with beantworten().
class FakeSystemaktionen final : public Systemaktionen {
public:
    explicit FakeSystemaktionen(bool antwort = true) : antwort(antwort) {}
    void anfordern(Systemaktion a, Antwort rueckruf) override {
        anforderungen.push_back(a);
        if (spaeter)
            offen.push_back(std::move(rueckruf));
        else
            rueckruf(antwort);
    }
    void beantworten() {
        auto jetzt = std::move(offen);
        offen.clear();
        for (auto& r : jetzt) r(antwort);
    }
    bool antwort;
    bool spaeter = false;
    std::vector<Systemaktion> anforderungen;
    std::vector<Antwort> offen;
};

} // namespace plattform
