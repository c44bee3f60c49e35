// The jobs tab with a long list: 200 deliveries under way and 2,000 open jobs on the board, the
// whole application on a fake device in an offscreen 1280 × 720 window. Measured: the time to
// rebuild the rows after the stores change (JobsScreen::build and the JobsRows update), with
// the model alone and with the shown list view following it up to its layout (its delegates
// made, not yet drawn); the goal is one frame, 16 ms.
// Reported after the timings: how many delegates the list view has made for its 2,000+ rows.
#include "busy_day.h"
#include "main.h"
#include "screens/jobs_rows.h"
#include "screens/jobs_screen.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using busy_day::kBoard;
using busy_day::kRuns;
constexpr int kIterations = 200;

void spin(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The application on its fake device, showing the jobs tab.
struct Tab {
    FakePlatform device;
    QQmlEngine engine;
    QQuickWindow window;
    AppRuntime *run = nullptr;
    QQuickItem *list = nullptr;
    JobsScreen *shown = nullptr; // the controller of the view on screen
    Json replies[3] = {busy_day::jobsReply(busy_day::Change::None),
                       busy_day::jobsReply(busy_day::Change::FewFields),
                       busy_day::jobsReply(busy_day::Change::BoardShifted)};

    bool start() {
        device.secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        device.prefs->values.insert(
            QStringLiteral("delivery.me"),
            QStringLiteral(
                "{\"id\":17,\"business\":\"shop\",\"partner\":true,\"online\":true,\"active\":true}"));
        device.prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                    QString::fromStdString(replies[0].dump()));
        window.resize(1280, 720);
        window.show();
        // Nothing answers at this origin: the cached lists stay, with the no-signal banner.
        run = testing::await(startApp(device.take(), engine, &window, QStringLiteral("http://127.0.0.1:9")),
                             60000);
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && (!list || !run->jobs.offline())) {
            spin(50);
            list = findItem(run->rootItem, QStringLiteral("jobs-list"));
        }
        if (!list)
            return false;
        for (QObject *o = list; o && !shown; o = o->parent())
            shown = o->findChild<JobsScreen *>(QString(), Qt::FindDirectChildrenOnly);
        spin(500); // a few frames
        return shown && list->property("count").toInt() == int(shown->rows()->rowCount());
    }

    // Puts the row `index` at the top of the list view and lets it draw.
    void scrollTo(int index) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                                  Q_ARG(int, 0 /* Beginning */));
        spin(300);
    }

    // Delegates the list view holds now: those shown or kept ready around the visible area.
    int delegates() const {
        QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
        int made = 0;
        for (QQuickItem *child : content->childItems())
            if (child->isVisible() && child->property("kind").isValid())
                ++made;
        return made;
    }
};

Tab *tab = nullptr;

// One benchmark: switches the stores between the base and `variant` without telling anyone,
// then times what a change notice makes the controller do: build the rows and update the model.
void rebuildAfter(benchmark::State &state, int variant, bool withView) {
    JobsScreen alone(*tab->run->root);
    JobsScreen &screen = withView ? *tab->shown : alone;
    int next = variant;
    for (auto _ : state) {
        tab->run->jobs._apply(tab->replies[next], true);
        next = next == 0 ? variant : 0;
        const auto start = std::chrono::steady_clock::now();
        screen.rows()->setRows(screen.build());
        if (withView)
            tab->list->ensurePolished(); // the view lays out and makes the delegates it now needs
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    state.counters["rows"] = double(screen.rows()->rowCount());
    tab->run->jobs._apply(tab->replies[0], true);
    screen.rows()->setRows(screen.build());
}

void BM_Build(benchmark::State &state) {
    JobsScreen screen(*tab->run->root);
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.build());
}

void registerAll() {
    const auto add = [](const char *name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(kIterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("JobsTab/build", BM_Build)
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    add("JobsTab/rebuild/fieldsChanged", [](benchmark::State &s) { rebuildAfter(s, 1, false); });
    add("JobsTab/rebuild/boardShifted", [](benchmark::State &s) { rebuildAfter(s, 2, false); });
    add("JobsTab/rebuildShown/fieldsChanged", [](benchmark::State &s) { rebuildAfter(s, 1, true); });
    add("JobsTab/rebuildShown/boardShifted", [](benchmark::State &s) { rebuildAfter(s, 2, true); });
    // The same with the list scrolled into the middle of the board: a shifted board replaces
    // every delegate on screen.
    add("JobsTab/rebuildShownInBoard/fieldsChanged", [](benchmark::State &s) {
        tab->scrollTo(kRuns + 1200);
        rebuildAfter(s, 1, true);
    });
    add("JobsTab/rebuildShownInBoard/boardShifted", [](benchmark::State &s) {
        tab->scrollTo(kRuns + 1200);
        rebuildAfter(s, 2, true);
    });
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    Tab shownTab;
    if (!shownTab.start()) {
        std::fprintf(stderr, "the jobs tab did not show its list\n");
        return 1;
    }
    tab = &shownTab;
    const int rows = int(shownTab.shown->rows()->rowCount());
    const int made = shownTab.delegates();
    shownTab.scrollTo(kRuns + 1200);
    const int madeInBoard = shownTab.delegates();
    shownTab.scrollTo(0);

    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    spin(300);
    const int madeAfter = shownTab.delegates();
    std::printf("jobs tab, %d runs and %d board jobs, 1280 x 720: %d rows; delegates made: %d at the top of"
                " the list, %d in the middle of the board, %d there after the benchmarks\n",
                kRuns, kBoard, rows, made, madeInBoard, madeAfter);
    // A list view that made a delegate for every row would show here.
    return made > 0 && made < 100 && madeInBoard < 100 && madeAfter < 100 ? 0 : 2;
}
