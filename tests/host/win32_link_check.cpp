// Links the host's Win32 pieces with the compiled resources into a Windows program, so that the
// libraries the build names for dropline are checked to be enough. Built by
// scripts/check-windows.sh; never run.
#include "os_host.h"

int main(int argc, char **argv) {
    os::attachConsole();
    const os::ComApartment com;
    const std::vector<std::string> args = os::programArguments(argc, argv);
    os::applyDarkModeRule(0);
    return int(args.size()) + int(os::systemChangeOf(0, nullptr));
}
