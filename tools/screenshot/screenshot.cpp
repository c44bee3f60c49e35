// Renders the application offscreen, on a fake device, to a PNG: the way to look at a screen
// without a display.
//
//   screenshot --out docs/login.png [--size 1280x720] [--lang hi] [--scenario first-run]
//              [--view ViewName [--id N]] [--tab ViewName] [--markup] [--accessibility]
//
// Scenarios seed the fake device (see scenarios.cpp); the service is unreachable, so what is
// shown is exactly what the device holds, unless the scenario gives answers of its own, which a
// local scripted service then sends. --view pushes one view of the application module over the
// screen (--id names the record of a job or return pickup page); --tab shows one of the home tabs on its own, in place of the screen.
// --markup plants markup in every text from outside (bold, a colour and a picture at an address
// that refuses), to show that it stands as its letters.
// --accessibility prints what a screen reader finds in the scene (its accessibility tree, in
// reading order); --out is then optional.
#include "accessibility.h"
#include "scenarios.h"
#include "stage.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <stdexcept>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file")});
    args.addOption({QStringLiteral("size"), QStringLiteral("Window size, WxH."), QStringLiteral("size"), QStringLiteral("1280x720")});
    args.addOption({QStringLiteral("lang"), QStringLiteral("Language code."), QStringLiteral("code"), QStringLiteral("en")});
    args.addOption({QStringLiteral("scenario"), QStringLiteral("What the device holds: ") + scenarioNames().join(QStringLiteral(", ")),
                    QStringLiteral("name"), QStringLiteral("first-run")});
    args.addOption({QStringLiteral("view"), QStringLiteral("A view to push over the screen."), QStringLiteral("name")});
    args.addOption({QStringLiteral("id"), QStringLiteral("The record a pushed page shows (JobScreen, PickupScreen)."),
                    QStringLiteral("id")});
    args.addOption({QStringLiteral("tab"), QStringLiteral("A home tab to show on its own."), QStringLiteral("name")});
    args.addOption({QStringLiteral("markup"), QStringLiteral("Plant markup in every text from outside.")});
    args.addOption({QStringLiteral("accessibility"),
                    QStringLiteral("Print what a screen reader finds in the scene.")});
    args.process(app);

    const QStringList size = args.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const bool tree = args.isSet(QStringLiteral("accessibility"));
    if ((!args.isSet(QStringLiteral("out")) && !tree) || size.size() != 2) {
        std::fputs("screenshot: --out (or --accessibility) and a size WxH are needed\n", stderr);
        return 2;
    }
    StageOptions options;
    options.scenario = args.value(QStringLiteral("scenario"));
    options.lang = args.value(QStringLiteral("lang"));
    options.size = QSize(size[0].toInt(), size[1].toInt());
    options.view = args.value(QStringLiteral("view"));
    options.id = args.value(QStringLiteral("id")).toLongLong();
    options.tab = args.value(QStringLiteral("tab"));
    if (args.isSet(QStringLiteral("markup")))
        options.planted = QStringLiteral("http://127.0.0.1:9/p.png"); // port 9 refuses at once
    std::unique_ptr<Stage> stage;
    try {
        stage = std::make_unique<Stage>(options);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "screenshot: %s\n", e.what());
        return 2;
    }
    stage->settle();
    if (tree) {
        turnOnAccessibility(stage->window);
        std::fputs(qPrintable(readout(accessibleTree(stage->window))), stdout);
        if (!args.isSet(QStringLiteral("out")))
            return 0;
    }
    const QImage shot = stage->window.grabWindow();
    if (shot.isNull() || !shot.save(args.value(QStringLiteral("out")))) {
        std::fputs("screenshot: could not render or write the picture\n", stderr);
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(args.value(QStringLiteral("out"))), shot.width(), shot.height());
    return 0;
}
