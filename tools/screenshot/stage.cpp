#include "stage.h"

#include "core/detach.h"
#include "places_scenarios.h"
#include "scenarios.h"
#include "screens/history_screen.h"
#include "screens/job_screen.h"
#include "screens/pickup_screen.h"
#include "support/await.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <stdexcept>

Stage::Stage(const StageOptions &options) {
    if (!seedScenario(options.scenario, device))
        throw std::invalid_argument("unknown scenario; known: " + scenarioNames().join(QStringLiteral(", ")).toStdString());
    device.prefs->values.insert(QStringLiteral("app_lang"), options.lang);

    window.resize(options.size);
    window.show();
    engine = std::make_unique<QQmlEngine>();
    // Port 9 on this machine refuses at once: the application finds no signal. A scenario with
    // answers of its own gets a local service that sends them and keeps every other request waiting.
    const auto replies = scenarioReplies(options.scenario);
    const auto pictures = placesScenarioPictures(options.scenario);
    if (!replies.isEmpty() || !pictures.isEmpty()) {
        service = std::make_unique<ScriptedServer>();
        service->setFallback(ScriptedReply::stall());
        for (const auto &[path, body] : replies) {
            const bool post = path.startsWith(QLatin1String("POST "));
            service->on(post ? "POST" : "GET", post ? path.mid(5) : path, ScriptedReply::json(200, body));
        }
        for (const auto &[path, png] : pictures)
            service->on("GET", path, ScriptedReply::text(200, png, "image/png"));
        // The device's copies name the pictures by this service's address.
        for (QVariant &value : device.prefs->values) {
            if (value.typeId() == QMetaType::QString)
                value = value.toString().replace(QStringLiteral("@origin@"), service->origin());
        }
    }
    auto started = startApp(device.take(), *engine, &window,
                            service ? service->origin() : QStringLiteral("http://127.0.0.1:9"));
    run = testing::await(std::move(started));

    if (!options.view.isEmpty()) {
        // Pages that need a controller get a fresh one, as the screen that opens them would give.
        QObject *controller = nullptr;
        if (options.view == QLatin1String("HistoryScreen"))
            controller = new HistoryScreen(*run->root, run);
        if (options.view == QLatin1String("JobScreen"))
            controller = new JobScreen(*run->root, options.id, run);
        if (options.view == QLatin1String("PickupScreen"))
            controller = new PickupScreen(*run->root, options.id, run);
        startDetached(run->navigator.push(options.view, controller), "staged view");
    }
    if (!options.tab.isEmpty()) {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/Delivery/") + options.tab + QStringLiteral(".qml")));
        auto *tab = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue(static_cast<QObject *>(run->root.get()))}}));
        if (!tab)
            throw std::invalid_argument("no such tab: " + component.errorString().toStdString());
        auto *screen = run->rootItem->findChild<QQuickItem *>(QStringLiteral("screen"));
        // The screen takes the window's size only once laid out; the tab has it from the start.
        tab->setSize(window.size());
        tab->setParent(screen);
        tab->setParentItem(screen);
    }
    openScenarioViews(options.scenario, *run);
}

Stage::~Stage() {
    engine.reset(); // the application goes before the window it draws into
}

void Stage::settle(int ms) {
    QTest::qWait(ms);
}
