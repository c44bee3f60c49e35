// The stand-in delivery service: starts the listeners, prints the demo partners' delivery links
// and the operator page, and runs until it is told to stop (Ctrl+C or SIGTERM).
#include "options.h"
#include "service.h"

#include <csignal>
#include <iostream>

int main(int argc, char **argv) {
    const auto options = parseOptions(argc, argv);
    if (!options)
        return 2;

    // The listeners run on their own threads; this one only waits for the signal to stop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Service service(*options);
    if (!service.start())
        return 1;

    std::cout << "KALIVO Delivery stand-in service (a local development tool, on 127.0.0.1 only)\n"
              << "  data:     " << options->dataDir << "\n"
              << "  origin:   " << service.origin() << "\n"
              << "  operator: http://127.0.0.1:" << service.operatorPort() << "/operator\n"
              << "Demo delivery links (paste one into the app):\n";
    const char *roles[][2] = {{"gig", "delivery partner, approved"},
                              {"rider", "store rider"},
                              {"pending", "waiting for approval, deposit unpaid"},
                              {"rejected", "turned down"}};
    for (const auto &partner : service.demoPartners()) {
        std::string role = partner["role"];
        for (const auto &[key, text] : roles)
            if (role == key)
                role = text;
        std::cout << "  " << partner["name"].get<std::string>() << " (" << role
                  << "): " << partner["link"].get<std::string>() << "\n";
    }
    std::cout << "standin ready https=" << service.httpsPort() << " http=" << service.httpPort()
              << " operator=" << service.operatorPort() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "standin: stopping" << std::endl;
    service.stop();
    return 0;
}
