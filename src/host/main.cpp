// dropline: the program the partner starts. It makes the window and the engine, hands them to
// the application library and runs the event loop until the window is closed.
#include "host_window.h"
#include "os_host.h"

#include <QGuiApplication>

int main(int argc, char **argv) {
    os::attachConsole();
    const os::ComApartment com;

    QByteArrayList arguments;
    for (const std::string &arg : os::programArguments(argc, argv))
        arguments << QByteArray::fromStdString(arg);

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("KALIVO"));
    QGuiApplication::setApplicationName(QStringLiteral("Delivery"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.velk.delivery"));

    HostWindow window(Project::fromProgramFolder(QCoreApplication::applicationDirPath(), arguments));
    if (!window.create(QStringLiteral("KALIVO Delivery"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    // Closing the last window ends the event loop with 0; a failed start ends it with 1.
    return QGuiApplication::exec();
}
