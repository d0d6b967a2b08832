#pragma once
// Shut-down, restart and log-off through ExitWindowsEx, after enabling the shutdown
// privilege on the NT family. Linked into Rozova.exe only.

#include "Plattform.h"

class WindowsSystemaktionen final : public plattform::Systemaktionen {
public:
    // ExitWindowsEx answers at once: the programs are asked after it has returned.
    void anfordern(plattform::Systemaktion aktion, Antwort antwort) override;
};
