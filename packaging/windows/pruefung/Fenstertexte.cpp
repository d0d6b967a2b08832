// For the installer check under wine: what a window of the installer shows, as text. Prints
// the title of each visible top-level window whose title holds the text given, then the text
// of each of its controls, one a line, a check box with "[x] " or "[ ] " in front. UTF-8 on
// stdout; exit code 1 when no such window is there.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring Suche;
bool Gefunden = false;
bool Schliessen = false;

void Ausgeben(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string aus(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), aus.data(), n, nullptr, nullptr);
    // Line breaks inside a text stay within its line.
    for (char& c : aus)
        if (c == '\r' || c == '\n') c = ' ';
    std::printf("%s\n", aus.c_str());
}

std::wstring Text(HWND w) {
    // WM_GETTEXT also reads the controls of another process.
    const LRESULT n = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
    std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
    SendMessageW(w, WM_GETTEXT, static_cast<WPARAM>(t.size()), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(n) < 200 ? static_cast<std::size_t>(n) : 200);
    return t;
}

BOOL CALLBACK Kind(HWND w, LPARAM) {
    if (!IsWindowVisible(w)) return TRUE;
    const std::wstring t = Text(w);
    if (t.empty()) return TRUE;
    wchar_t klasse[64] = {};
    GetClassNameW(w, klasse, 64);
    const LONG_PTR stil = GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK;
    if (lstrcmpiW(klasse, L"Button") == 0 && (stil == BS_CHECKBOX || stil == BS_AUTOCHECKBOX))
        Ausgeben((SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x] " : L"[ ] ") + t);
    else
        Ausgeben(t);
    return TRUE;
}

BOOL CALLBACK Oben(HWND w, LPARAM) {
    if (!IsWindowVisible(w)) return TRUE;
    const std::wstring t = Text(w);
    if (t.find(Suche) == std::wstring::npos) return TRUE;
    Gefunden = true;
    if (Schliessen) {
        PostMessageW(w, WM_CLOSE, 0, 0);
        return TRUE;
    }
    Ausgeben(t);
    EnumChildWindows(w, Kind, 0);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Schliessen = argc == 3 && lstrcmpW(argv[1], L"--schliessen") == 0;
    if (argc != 2 && !Schliessen) {
        std::fprintf(stderr, "Aufruf: Fenstertexte [--schliessen] TITELTEIL\n");
        return 2;
    }
    Suche = argv[argc - 1];
    EnumWindows(Oben, 0);
    return Gefunden ? 0 : 1;
}
