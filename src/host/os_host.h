// The operating-system pieces of the host, each a small function with a Windows body and a
// Linux counterpart, so the same host builds and runs on both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Output goes to the console the program was started from; under a debugger without one, a new
// console is opened. Standard output and error that the starter already connected (a pipe or a
// file) stay as they are; the others are opened on that console. Nothing to do on Linux, where
// standard output is already inherited.
void attachConsole();

// COM for the UI thread (single-threaded apartment) for as long as the object lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialised = false;
};

// The program's arguments without the program path, as UTF-8.
std::vector<std::string> programArguments(int argc, char **argv);

// UTF-16 to UTF-8 as the entry point wants it: at most 32767 characters are read; a text with an
// unpaired surrogate, or an empty result, gives the empty text.
std::string utf8FromUtf16(const char16_t *text);

// The window messages of the system that the host window follows, by their fixed numbers, so the
// rule below is the same code on every system.
namespace wm {
inline constexpr unsigned settingChange = 0x001A;
inline constexpr unsigned fontChange = 0x001D;
inline constexpr unsigned dwmColorizationColorChanged = 0x0320;
} // namespace wm

enum class SystemChange { None, Theme, Fonts };

// What a message to the top-level window says changed: the app theme (a settings change named
// "ImmersiveColorSet", or the accent colour), the installed fonts, or nothing the host follows.
// `settingName` is the text a settings change carries, or null.
SystemChange systemChangeOf(unsigned message, const char16_t *settingName);

// Makes the title bar follow the system's app theme (dark when apps use the dark theme). The
// native window handle is passed as a number; a missing theme value changes nothing.
void applyDarkModeRule(std::uintptr_t nativeWindow);

} // namespace os
