#pragma once
// Shut-down, restart and log-off through the desktop's login manager (systemd-logind over
// D-Bus). Linked into Rozova.exe only: no test can reach it.

#include "Plattform.h"

class LogindSystemaktionen final : public plattform::Systemaktionen {
public:
    bool anfordern(plattform::Systemaktion aktion) override;
};
