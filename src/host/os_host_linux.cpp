// Linux counterparts of the host's operating-system pieces.
#include "os_host.h"

namespace os {

void attachConsole() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::vector<std::string> programArguments(int argc, char **argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]); // the locale here is UTF-8
    return args;
}

void applyDarkModeRule(std::uintptr_t) {
    // The window manager draws the title bar with the desktop's own theme.
}

} // namespace os
