#pragma once
// Answers the suite's boxes without a screen and records what they were asked to show.

#include "Dialoge.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testhilfe {

class TestDialoge final : public gemeinsam::Dialoge {
public:
    struct Eintrag {
        std::string art; // "Fehler", "Information", "Bestätigen", "Programmfehler", "Eingabe"
        std::string text;
        bool operator==(const Eintrag&) const = default;
    };

    void Fehler(const std::string& t) override { Merken("Fehler", t); }
    void Hinweis(const std::string& t) override { Merken("Information", t); }
    bool Bestaetigen(const std::string& t) override {
        Merken("Bestätigen", t);
        if (antworten.empty()) return false;
        const bool a = antworten.front();
        antworten.pop_front();
        return a;
    }
    void Programmfehler(const std::string& t) override { Merken("Programmfehler", t + "."); }
    std::optional<QString> Eingabe(const QString& titel, const QString& frage, const QString& vorgabe) override {
        Merken("Eingabe", (titel + "|" + frage + "|" + vorgabe).toStdString());
        if (eingaben.empty()) return std::nullopt;
        const bool gegeben = eingaben.front().has_value();
        const QString text = eingaben.front().value_or(QString());
        eingaben.pop_front();
        if (!gegeben) return std::nullopt;
        return text;
    }

    std::vector<std::string> texte() const {
        std::vector<std::string> t;
        for (const auto& e : protokoll) t.push_back(e.text);
        return t;
    }

    std::vector<Eintrag> protokoll;
    std::deque<bool> antworten;                  // for Bestaetigen; empty means "&Nein"
    std::deque<std::optional<QString>> eingaben; // for Eingabe; empty means "Abbrechen"
    // Called as each box is shown, while the windows behind it stand as the user sees them.
    std::function<void(const Eintrag&)> beimZeigen;

private:
    void Merken(const char* art, const std::string& t) {
        protokoll.push_back({art, t});
        if (beimZeigen) beimZeigen(protokoll.back());
    }
};

} // namespace testhilfe
