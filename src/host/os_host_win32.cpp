// Windows bodies of the host's operating-system pieces: console, COM, arguments and the dark
// title bar. Plain Win32, no Qt, so it can be compile-checked on its own.
#include "os_host.h"

#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace os {

namespace {

void reopen(FILE *stream, int descriptor) {
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent())
        return;
    if (!AllocConsole())
        return;
    reopen(stdout, 1);
    reopen(stderr, 2);
    std::ios::sync_with_stdio();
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
