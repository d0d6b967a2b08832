// The quiet uninstallation that waits: NSIS's uninstaller, started from the program folder,
// copies itself to the temporary folder, starts the copy and ends at once, so whoever ran it
// neither knows when the programs are gone nor whether they went. This program does the
// hand-over itself and waits for the copy; its exit code is the copy's (0 done, 2 a program
// of the suite still runs, 4 not everything could be removed).
//   Leise-Deinstallieren.exe     (in the program folder, beside Deinstallieren.exe)

#include <windows.h>

#include <string>

namespace {

std::wstring Eigener_Pfad() {
    std::wstring pfad(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, pfad.data(), static_cast<DWORD>(pfad.size()));
    pfad.resize(n);
    return pfad;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring selbst = Eigener_Pfad();
    const std::wstring::size_type trenner = selbst.find_last_of(L'\\');
    if (selbst.empty() || trenner == std::wstring::npos) return 4;
    const std::wstring ordner = selbst.substr(0, trenner);
    const std::wstring deinstallieren = ordner + L"\\Deinstallieren.exe";

    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    if (temp.empty()) return 4;
    const std::wstring arbeit = temp + L"Wochora-Deinstallation-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(temp.c_str(), nullptr);
    if (!::CreateDirectoryW(arbeit.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return 4;
    // The uninstaller removes the program folder, and this program lies in it: Windows
    // deletes no program file in use, but moves it.
    const std::wstring hier_weg = arbeit + L"\\Leise-Deinstallieren.exe";
    const bool verschoben = ::MoveFileExW(selbst.c_str(), hier_weg.c_str(), MOVEFILE_REPLACE_EXISTING);
    const std::wstring kopie = arbeit + L"\\Deinstallieren.exe";
    DWORD ergebnis = 4;
    if (::CopyFileW(deinstallieren.c_str(), kopie.c_str(), FALSE)) {
        // _?= names the folder to uninstall and keeps the copy from copying itself again.
        std::wstring aufruf = L"\"" + kopie + L"\" /S _?=" + ordner;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (::CreateProcessW(kopie.c_str(), aufruf.data(), nullptr, nullptr, FALSE, 0, nullptr, arbeit.c_str(), &si,
                             &pi)) {
            ::WaitForSingleObject(pi.hProcess, INFINITE);
            if (!::GetExitCodeProcess(pi.hProcess, &ergebnis)) ergebnis = 4;
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
        }
        ::DeleteFileW(kopie.c_str());
    }
    // An uninstallation that gave up leaves the installation as it was, this program included.
    if (verschoben && ergebnis != 0) ::MoveFileExW(hier_weg.c_str(), selbst.c_str(), 0);
    if (ergebnis != 0 || !verschoben) ::RemoveDirectoryW(arbeit.c_str());
    return static_cast<int>(ergebnis);
}
