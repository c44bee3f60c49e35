// The service of the upload benchmark, in a process of its own so that its memory and work are
// not counted against the application: the tests' scripted server, answering every request with
// 200 {} and keeping only a count and a hash of each body. Prints "PORT <n>" when it listens.
#include "support/scripted_server.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ScriptedServer server;
    if (!server.isListening())
        return 1;
    server.setBodyLimit(64 * 1024);
    server.setFallback(ScriptedReply::json(200, QByteArray("{}")));
    std::printf("PORT %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
