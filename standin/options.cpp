// Reading the stand-in's command line.
#include "options.h"

#include <iostream>

namespace {

// Turns the command line into a ServiceOptions, or prints the reason and returns nothing.
// parseOptions walks the arguments once, taking flags alone and other options together with the
// argument that follows, and port() checks the numbers. Asking for help also returns nothing, so
// the caller cannot tell it from an error. The defaults named in this text are not set here and
// must be kept in step with ServiceOptions by hand.
const char *kUsage = R"(Usage: standin --data <folder> [options]

The stand-in delivery service for KALIVO Delivery: a local development tool. It listens on
127.0.0.1 only.

  --data <folder>        where its database and proof photos live (made and filled on first use)
  --https-port <n>       HTTPS port for the application (default 8443; 0 picks a free port; -1 off)
  --cert <file>          server certificate (PEM) for HTTPS
  --key <file>           its private key (PEM)
  --http-port <n>        plain HTTP port for tests (default 8480; 0 picks a free port; -1 off)
  --operator-port <n>    port of the operator page /operator (default 8442; 0 picks a free port)
  --origin <url>         origin used in links (default: the HTTPS origin, else the plain one)
  --update-package <zip> the update offered: delivery-<build>.zip made by scripts/package.sh
                         (default: a small archive of build 492996)
  --update-key <pem>     Ed25519 private key that signs the offered archive (default: unsigned)
  --quiet                do not log requests
)";

// Accepts -1 to 65535 and leaves `out` untouched on failure, so a default survives a bad value.
bool port(const std::string &text, int &out) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        // stoi stops at the first character it cannot use: "80x" gives 80 with used at 2, and
        // comparing with the length of 3 refuses it.
        if (used != text.size() || value < -1 || value > 65535)
            return false;
        out = value;
        return true;
    } catch (const std::exception &) {
        // stoi throws both for text without a number and for one too large for an int.
        return false;
    }
}

} // namespace

std::optional<ServiceOptions> parseOptions(int argc, char **argv) {
    ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return std::nullopt;
        }
        if (arg == "--quiet") {
            options.logRequests = false;
            continue;
        }
        // A new flag that takes no value must be handled above this check, or it would fail as the
        // last argument and swallow its neighbour elsewhere.
        if (i + 1 >= argc) {
            std::cerr << "standin: " << arg << " needs a value\n" << kUsage;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        // Cleared only by the port options. The operator port has a second condition: port()
        // accepts -1 as "off", but this listener cannot be turned off, so -1 is refused.
        bool ok = true;
        if (arg == "--data")
            options.dataDir = value;
        else if (arg == "--https-port")
            ok = port(value, options.httpsPort);
        else if (arg == "--http-port")
            ok = port(value, options.httpPort);
        else if (arg == "--operator-port")
            ok = port(value, options.operatorPort) && options.operatorPort >= 0;
        else if (arg == "--cert")
            options.certFile = value;
        else if (arg == "--key")
            options.keyFile = value;
        else if (arg == "--origin")
            options.origin = value;
        else if (arg == "--update-package")
            options.updatePackage = value;
        else if (arg == "--update-key")
            options.updateKey = value;
        else {
            std::cerr << "standin: unknown option " << arg << "\n" << kUsage;
            return std::nullopt;
        }
        if (!ok) {
            std::cerr << "standin: " << arg << " takes a port number, not " << value << "\n";
            return std::nullopt;
        }
    }
    // Checked after the loop, so --data may stand anywhere on the line.
    if (options.dataDir.empty()) {
        std::cerr << "standin: --data is required\n" << kUsage;
        return std::nullopt;
    }
    return options;
}
