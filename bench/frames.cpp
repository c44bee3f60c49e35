// Frame times while a partner works: the real application on a fake device against a scripted
// service (a busy day of 200 runs and 2,000 board jobs), in a window of the given size, driven
// by scripted input. For each scenario it prints one JSON line with every frame's time (from
// the animation step that began it to its swap) and which frames were the first of a page;
// bench/frames.py runs it, and its stock-list yardstick (--stock), and prints the table.
//
//   bench_frames [--size 1280x720] [--placements] [--stock]
//
// Without --placements the service publishes none, so nothing covers the page; with it, both
// strips and two pop-ups show, and only the placement scenarios run.
#include "busy_day.h"
#include "frame_recorder.h"
#include "frames_service.h"
#include "frames_stock.h"
#include "gestures.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

using namespace gestures;

namespace {

struct App {
    FakePlatform device;
    QQmlEngine engine;
    QQuickWindow window;
    AppRuntime *run = nullptr;

    QQuickItem *root() const { return window.contentItem(); }
    QQuickItem *item(const char *name) const { return find(root(), QString::fromUtf8(name)); }
    QPoint centre() const { return QPoint(window.width() / 2, window.height() / 2); }

    bool start(QSize size, const QString &origin) {
        device.secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        device.prefs->values.insert(
            QStringLiteral("delivery.me"),
            QStringLiteral("{\"id\":17,\"business\":\"shop\",\"name\":\"Asha Verma\",\"partner\":true,"
                           "\"online\":true,\"active\":true}"));
        device.prefs->values.insert(
            QStringLiteral("delivery.jobs.17@shop"),
            QString::fromStdString(busy_day::jobsReply(busy_day::Change::None).dump()));
        window.resize(size);
        window.setPosition(10, 10);
        window.show();
        // Keys go to the active window; its shortcuts (F5, Escape on a page) only work there.
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window))
            std::fprintf(stderr, "the window did not become active: keys may not reach its shortcuts\n");
        run = testing::await(startApp(device.take(), engine, &window, origin), 60000);
        return waitFor([this] { return item("jobs-list") != nullptr; }, 20000);
    }

    QQuickItem *list() const { return item("jobs-list"); }
    void top() {
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        spin(200);
    }
};

void workScenarios(App &app, FramesService &service, Recorder &rec) {
    QQuickWindow &w = app.window;
    const QPoint middle = app.centre();
    const int throwBy = w.height() / 2;

    rec.scenario("jobs tab: flinging down from the top and back",
                 [&] { flingFromTop(w, app.list(), middle, throwBy); });
    rec.scenario("jobs tab: flinging at the end of the board", [&] {
        QMetaObject::invokeMethod(app.list(), "positionViewAtEnd");
        spin(300);
        flingFor(w, app.list(), middle, throwBy, 8);
        flingFor(w, app.list(), middle, -throwBy, 60);
    });

    rec.scenario(
        "jobs tab: refresh changing 1 row in 10, while scrolled",
        [&] {
            QMetaObject::invokeMethod(app.list(), "positionViewAtIndex", Q_ARG(int, busy_day::kRuns + 1000),
                                      Q_ARG(int, 0));
            for (int round = 0; round < 4; ++round) {
                service.setChange(round % 2 ? busy_day::Change::None : busy_day::Change::OneInTen);
                key(w, Qt::Key_F5);
                drag(w, middle + QPoint(0, round % 2 ? -100 : 100), QPoint(0, round % 2 ? 200 : -200), 60);
            }
            service.setChange(busy_day::Change::None);
        },
        true);

    app.top();
    rec.scenario("job page: open and close", [&] {
        for (int round = 0; round < 5; ++round) {
            rec.page();
            click(w, app.root(), QStringLiteral("run-1"));
            waitFor([&] { return app.item("job-deliver") != nullptr; });
            spin(500);
            rec.page();
            key(w, Qt::Key_Escape);
            waitFor([&] { return app.item("job-screen") == nullptr; });
            spin(500);
        }
    });

    click(w, app.root(), QStringLiteral("run-2"));
    waitFor([&] { return app.item("job-deliver") != nullptr; });
    rec.scenario("job page: the deliver sheet and the fail dialog", [&] {
        for (int round = 0; round < 3; ++round) {
            rec.page();
            click(w, app.root(), QStringLiteral("job-deliver"));
            waitFor([&] { return app.item("deliver-sheet") != nullptr; });
            spin(500);
            rec.page();
            key(w, Qt::Key_Escape);
            waitFor([&] { return app.item("deliver-sheet") == nullptr; });
            spin(300);
            rec.page();
            click(w, app.root(), QStringLiteral("job-fail"));
            waitFor([&] { return app.item("fail-dialog") != nullptr; });
            spin(500);
            rec.page();
            key(w, Qt::Key_Escape);
            waitFor([&] { return app.item("fail-dialog") == nullptr; });
            spin(300);
        }
    });
    key(w, Qt::Key_Escape);
    waitFor([&] { return app.item("job-screen") == nullptr; });

    rec.scenario("home: switching tabs", [&] {
        for (int round = 0; round < 3; ++round)
            for (const char *tab : {"tab-money", "tab-me", "tab-jobs"}) {
                rec.page();
                click(w, app.root(), QString::fromUtf8(tab));
                spin(500);
            }
    });

    rec.scenario("zoom: pinch 100 % to 300 % and back", [&] {
        for (int round = 0; round < 2; ++round) {
            pinch(w, middle, 100, 300);
            spin(300);
            pinch(w, middle, 300, 100);
            spin(300);
        }
    });

    pinch(w, middle, 100, 300);
    spin(300);
    rec.scenario("zoom: panning at 300 %", [&] {
        const int by = w.width() / 4;
        for (const QPoint delta : {QPoint(by, 0), QPoint(0, by), QPoint(-by, 0), QPoint(0, -by)})
            drag(w, middle, delta, 30);
    });
    pinch(w, middle, 300, 100);
    spin(300);
    if (QQuickItem *reset = app.item("velk-zoom-reset"))
        click(w, reset, QStringLiteral("velk-zoom-reset"));

    click(w, app.root(), QStringLiteral("velk-help-button"));
    waitFor([&] { return app.item("velk-help-list") != nullptr; });
    spin(500);
    rec.scenario("help page: every topic opened, scrolled", [&] {
        for (int i = 0; i < 8; ++i) {
            click(w, app.root(), QStringLiteral("help-topic-%1-false-head").arg(i));
            spin(400);
            fling(w, middle + QPoint(0, throwBy / 4), -throwBy / 2);
            spin(300);
        }
        if (QQuickItem *list = app.item("velk-help-list"))
            flingFromTop(w, list, middle, throwBy);
        else
            std::fprintf(stderr, "the help page is gone\n");
    });
    key(w, Qt::Key_Escape);
    waitFor([&] { return app.item("velk-help-page") == nullptr; });

    click(w, app.root(), QStringLiteral("velk-apps-button"));
    waitFor([&] { return app.item("velk-apps-list") != nullptr; });
    spin(800);
    rec.scenario("apps page: scrolled", [&] {
        for (int round = 0; round < 2; ++round)
            flingFromTop(w, app.item("velk-apps-list"), middle, throwBy);
    });
    key(w, Qt::Key_Escape);
}

void placementScenarios(App &app, Recorder &rec) {
    QQuickWindow &w = app.window;
    // The pop-ups come with the service's placements; the second shows when the first closes.
    waitFor([&] { return app.item("velk-place-close-popup-new") != nullptr; }, 20000);
    spin(800);
    rec.scenario("placements: a pop-up opening over the veil", [&] {
        rec.page();
        click(w, app.root(), QStringLiteral("velk-place-close-popup-new"));
        waitFor([&] { return app.item("velk-place-close-popup-safety") != nullptr; });
        spin(800);
    });
    click(w, app.root(), QStringLiteral("velk-place-close-popup-safety"));
    waitFor([&] { return app.item("velk-places-veil") == nullptr; });
    QQuickItem *page = app.item("velk-places-page");
    const QPoint middle = page->mapToScene(QPointF(page->width() / 2, page->height() / 2)).toPoint();
    rec.scenario("placements: jobs tab flung under both strips",
                 [&] { flingFromTop(w, app.list(), middle, int(page->height() / 2)); });
}

QSize sizeOf(const QStringList &args) {
    const qsizetype at = args.indexOf(QStringLiteral("--size"));
    const QStringList parts =
        at >= 0 && at + 1 < args.size() ? args[at + 1].split(QLatin1Char('x')) : QStringList();
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1280, 720);
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    const QSize size = sizeOf(args);
    if (args.contains(QStringLiteral("--stock")))
        return runStockScenarios(size);
    const bool placements = args.contains(QStringLiteral("--placements"));
    FramesService service(placements);
    const QString origin = service.begin();
    if (origin.isEmpty()) {
        std::fprintf(stderr, "the benchmark's service could not listen\n");
        return 1;
    }
    App app;
    if (!app.start(size, origin)) {
        std::fprintf(stderr, "the jobs tab did not show\n");
        return 1;
    }
    // The first refresh from the service and the first frames of everything shown.
    spin(1500);
    Recorder rec(app.window);
    if (placements)
        placementScenarios(app, rec);
    else
        workScenarios(app, service, rec);
    return 0;
}
