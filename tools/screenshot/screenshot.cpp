// Renders the application offscreen, on a fake device, to a PNG: the way to look at a screen
// without a display.
//
//   screenshot --out docs/login.png [--size 1280x720] [--lang hi] [--scenario first-run]
//              [--view ViewName [--id N]] [--tab ViewName]
//
// Scenarios seed the fake device (see scenarios.cpp); the service is unreachable, so what is
// shown is exactly what the device holds, unless the scenario gives answers of its own, which a
// local scripted service then sends. --view pushes one view of the application module over the
// screen (--id names the record of a job or return pickup page); --tab shows one of the home tabs on its own, in place of the screen.
#include "core/detach.h"
#include "main.h"
#include "scenarios.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "screens/history_screen.h"
#include "screens/job_screen.h"
#include "screens/pickup_screen.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <cstdio>

// Defined with the scenarios: the service's answers (path, JSON body) in a scenario; empty when
// the service is unreachable.
QList<std::pair<QString, QByteArray>> scenarioReplies(const QString &name);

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
    args.process(app);

    const QStringList size = args.value(QStringLiteral("size")).split(QLatin1Char('x'));
    if (!args.isSet(QStringLiteral("out")) || size.size() != 2) {
        std::fputs("screenshot: --out and a size WxH are needed\n", stderr);
        return 2;
    }
    FakePlatform device;
    if (!seedScenario(args.value(QStringLiteral("scenario")), device)) {
        std::fprintf(stderr, "screenshot: unknown scenario; known: %s\n", qPrintable(scenarioNames().join(QStringLiteral(", "))));
        return 2;
    }
    device.prefs->values.insert(QStringLiteral("app_lang"), args.value(QStringLiteral("lang")));

    QQuickWindow window;
    window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    QQmlEngine engine;
    // Port 9 on this machine refuses at once: the application finds no signal. A scenario with
    // answers of its own gets a local service that sends them and keeps every other request waiting.
    std::unique_ptr<ScriptedServer> service;
    const auto replies = scenarioReplies(args.value(QStringLiteral("scenario")));
    if (!replies.isEmpty()) {
        service = std::make_unique<ScriptedServer>();
        service->setFallback(ScriptedReply::stall());
        for (const auto &[path, body] : replies)
            service->on("GET", path, ScriptedReply::json(200, body));
    }
    auto started =
        startApp(device.take(), engine, &window, service ? service->origin() : QStringLiteral("http://127.0.0.1:9"));
    AppRuntime *run = testing::await(std::move(started));
    if (args.isSet(QStringLiteral("view"))) {
        const QString view = args.value(QStringLiteral("view"));
        // Pages that need a controller get a fresh one, as the screen that opens them would give.
        QObject *controller = nullptr;
        if (view == QLatin1String("HistoryScreen"))
            controller = new HistoryScreen(*run->root, run);
        const qint64 id = args.value(QStringLiteral("id")).toLongLong();
        if (view == QLatin1String("JobScreen"))
            controller = new JobScreen(*run->root, id, run);
        if (view == QLatin1String("PickupScreen"))
            controller = new PickupScreen(*run->root, id, run);
        startDetached(run->navigator.push(view, controller), "screenshot view");
    }
    if (args.isSet(QStringLiteral("tab"))) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Delivery/") + args.value(QStringLiteral("tab")) +
                                              QStringLiteral(".qml")));
        auto *tab = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue(static_cast<QObject *>(run->root.get()))}}));
        if (!tab) {
            std::fprintf(stderr, "screenshot: no such tab: %s\n", qPrintable(component.errorString()));
            return 2;
        }
        QQuickItem *screen = run->rootItem->findChild<QQuickItem *>(QStringLiteral("screen"));
        // The screen takes the window's size only once laid out; the tab has it from the start.
        tab->setSize(window.size());
        tab->setParent(screen);
        tab->setParentItem(screen);
    }

    openScenarioViews(args.value(QStringLiteral("scenario")), *run);

    // Let background checks fail, transitions finish and the scene settle.
    QTest::qWait(1200);
    const QImage shot = window.grabWindow();
    if (shot.isNull() || !shot.save(args.value(QStringLiteral("out")))) {
        std::fputs("screenshot: could not render or write the picture\n", stderr);
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(args.value(QStringLiteral("out"))), shot.width(), shot.height());
    return 0;
}
