#pragma once
// A short message on the desktop beside the program's own windows: the freedesktop
// notification service on Linux, the tray icon's message on Windows. It reaches the user where
// a window that a background program opens stays behind the work. Fire and forget: where no
// service runs, nothing shows and nothing fails.

#include <cstdint>
#include <functional>
#include <string>

namespace plattform {

struct Benachrichtigung {
    std::string titel; // UTF-8
    std::string text;  // UTF-8, one short line per entry, plain text
    // Only of passing interest: the desktop need not keep it in its list, nor pop it up.
    bool nebensaechlich = false;
};

class Benachrichtiger {
public:
    virtual ~Benachrichtiger() = default;
    // Shows n; the number names it for schliessen and for angeklickt (never 0).
    virtual std::uint32_t zeigen(const Benachrichtigung& n) = 0;
    // Takes it back, if it is still shown.
    virtual void schliessen(std::uint32_t nummer) = 0;
    // The user clicked it, or its action "Anzeigen".
    std::function<void(std::uint32_t nummer)> angeklickt;
};

// Shows nothing: for a program that runs where no notification can be shown.
class KeinBenachrichtiger final : public Benachrichtiger {
public:
    std::uint32_t zeigen(const Benachrichtigung&) override { return ++naechste_; }
    void schliessen(std::uint32_t) override {}

private:
    std::uint32_t naechste_ = 0;
};

} // namespace plattform
