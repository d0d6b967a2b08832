/*
 * Carries out the three system actions on Windows in one blocking step: the process's shutdown
 * privilege is enabled, ExitWindowsEx is called, and its nonzero result becomes the answer.
 */
#include "WindowsSystemaktionen.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// The results are not examined: if a step fails, the request fails and says so.
void Privileg_Aktivieren() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&v);
#pragma GCC diagnostic pop
    // Only the NT family has access tokens and privileges; other platforms go straight to
    // ExitWindowsEx.
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return;
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token);
    TOKEN_PRIVILEGES p{};
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &p.Privileges[0].Luid);
    p.PrivilegeCount = 1;
    p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Enables the privilege on this process's token, which ExitWindowsEx needs to shut down or
    // restart.
    AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr);
    CloseHandle(token);
}

} // namespace

namespace {
bool Anfordern(plattform::Systemaktion aktion) {
    Privileg_Aktivieren();
    // Never forced.
    switch (aktion) {
    case plattform::Systemaktion::Herunterfahren:
        return ExitWindowsEx(EWX_SHUTDOWN, 0) != 0;
    case plattform::Systemaktion::Neustarten:
        return ExitWindowsEx(EWX_REBOOT, 0) != 0;
    case plattform::Systemaktion::Abmelden:
        return ExitWindowsEx(EWX_LOGOFF, 0xFFFFFFFF) != 0;
    }
    return false;
}
} // namespace

// The answer is given inside this call, before anfordern returns.
void WindowsSystemaktionen::anfordern(plattform::Systemaktion aktion, Antwort antwort) { antwort(Anfordern(aktion)); }
