// Stands in for Lunox in the installer check where Lunox does not listen yet for the
// installer's request to end: it waits on the same event of the user's session and ends
// when it is set.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

int main() {
    wchar_t benutzer[257];
    DWORD n = 257;
    if (!GetUserNameW(benutzer, &n)) return 1;
    const std::wstring name = L"Local\\Wochora-Lunox-beenden-" + std::wstring(benutzer);
    const HANDLE ereignis = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (!ereignis) return 1;
    // A check that went wrong does not leave it behind for long.
    const DWORD r = WaitForSingleObject(ereignis, 10 * 60 * 1000);
    CloseHandle(ereignis);
    return r == WAIT_OBJECT_0 ? 0 : 3;
}
