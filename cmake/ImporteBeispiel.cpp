// Never run: a program that links the real system actions and the shell, so that the
// import check can show it sees them.
#include "WindowsSystemaktionen.h"

int main(int argc, char**) {
    if (argc > 99) {
        WindowsSystemaktionen().anfordern(plattform::Systemaktion::Abmelden, [](bool) {});
        plattform::systemStarter().starten("x", "", "");
    }
    return 0;
}
