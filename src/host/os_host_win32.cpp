// Windows bodies of the host's operating-system pieces: console, COM, arguments and the dark
// title bar. Plain Win32, no Qt, so it can be compile-checked on its own.
#include "os_host.h"

// <windows.h> first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <io.h>
#include <iostream>

namespace os {

// The message numbers of the shared rule are Windows' own.
static_assert(wm::settingChange == WM_SETTINGCHANGE);
static_assert(wm::fontChange == WM_FONTCHANGE);
static_assert(wm::dwmColorizationColorChanged == WM_DWMCOLORIZATIONCOLORCHANGED);

namespace {

// True when the stream already reaches a file, a pipe or a console that the starter handed over;
// such a stream is left alone, so redirected output stays redirected.
bool connected(FILE *stream) {
    const int descriptor = _fileno(stream);
    return descriptor >= 0 && _get_osfhandle(descriptor) >= 0;
}

// Opens a stream with no destination on the console ("CONOUT$"); if that fails, its descriptor
// becomes a copy of standard output's.
void reopenOnConsole(FILE *stream, int descriptor) {
    if (connected(stream))
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stream) == 0)
        return;
    if (_fileno(stdout) >= 0)
        _dup2(_fileno(stdout), descriptor);
}

void useConsole() {
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    setvbuf(stderr, nullptr, _IONBF, 0); // warnings show at once, as on any console
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // namespace

void attachConsole() {
    // A program of the Windows GUI kind starts without a console, and its C runtime has no
    // standard output or error: started from a console, it borrows that one.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        useConsole();
        return;
    }
    if (IsDebuggerPresent() && AllocConsole())
        useConsole();
}

ComApartment::ComApartment() {
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment() {
    if (m_initialised)
        CoUninitialize();
}

std::vector<std::string> programArguments(int, char **) {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(utf8FromUtf16(reinterpret_cast<const char16_t *>(wide[i])));
    LocalFree(wide);
    return args;
}

void applyDarkModeRule(std::uintptr_t nativeWindow) {
    DWORD lightApps = 0;
    DWORD size = sizeof(lightApps);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightApps, &size) != ERROR_SUCCESS)
        return;
    constexpr DWORD useImmersiveDarkMode = 20;
    const BOOL dark = lightApps == 0;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(nativeWindow), useImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace os
