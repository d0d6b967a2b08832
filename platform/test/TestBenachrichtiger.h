/*
 * Stands in for the notifier in tests: it numbers and records what is shown, records what is
 * closed, and calls the click callback on request.
 */
#pragma once
// Records the notifications a program sends, and clicks them as a user would.

#include "Benachrichtigung.h"

#include <set>
#include <vector>

namespace plattform {

class AufzeichnenderBenachrichtiger final : public Benachrichtiger {
public:
    struct Gezeigt {
        std::uint32_t nummer;
        Benachrichtigung n;
    };
    std::uint32_t zeigen(const Benachrichtigung& n) override {
        // The count is raised before use, so the first notification gets 1 and 0 is never handed
        // out.
        gezeigt.push_back({++naechste_, n});
        return naechste_;
    }
    void schliessen(std::uint32_t nummer) override { geschlossen.insert(nummer); }
    void klicken(std::uint32_t nummer) {
        // Without a callback set, a click does nothing.
        if (angeklickt) angeklickt(nummer);
    }
    std::vector<std::string> titel() const {
        std::vector<std::string> t;
        for (const auto& g : gezeigt)
            t.push_back(g.n.titel);
        return t;
    }

    std::vector<Gezeigt> gezeigt;
    std::set<std::uint32_t> geschlossen;

private:
    std::uint32_t naechste_ = 0;
};

} // namespace plattform
