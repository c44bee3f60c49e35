#include "stage.h"

#include "core/detach.h"
#include "link/velk_help.h"
#include "places_scenarios.h"
#include "planted_markup.h"
#include "scenarios.h"
#include "screens/history_screen.h"
#include "screens/job_screen.h"
#include "screens/pickup_screen.h"
#include "support/await.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <stdexcept>

namespace {

QString businessOf(const FakePlatform &device) {
    const QVariant me = device.prefs->values.value(QStringLiteral("delivery.me"));
    const auto record = parseObject(me.toString().toUtf8());
    return record ? text(*record, "business") : QString();
}

// The device's copies of what the service sent, with markup planted in every text; the saved help
// topics are the ones the application carries, as the service would have sent them.
void plantInDevice(FakePlatform &device, const QString &address) {
    auto &values = device.prefs->values;
    const QString topicsKey = QStringLiteral("velk.help.topics");
    if (!values.contains(topicsKey)) {
        const Json document = Json::parse(toStd(builtInVelkHelpDocument()));
        values.insert(topicsKey, fromStd((document.is_object() ? document["topics"] : document).dump()));
    }
    const QString business = businessOf(device);
    for (QVariant &value : values) {
        if (value.typeId() != QMetaType::QString)
            continue;
        const Json json = Json::parse(toStd(value.toString()), nullptr, false);
        if (json.is_object() || json.is_array())
            value = fromStd(plantMarkup(json, address).dump());
    }
    // The partner's scope names the business: the per-partner copies follow its new name.
    if (business.isEmpty())
        return;
    const QString oldEnd = QLatin1Char('@') + business;
    const QString newEnd = QLatin1Char('@') + businessOf(device);
    for (const QString &key : values.keys()) {
        if (key.endsWith(oldEnd))
            values.insert(key.chopped(oldEnd.size()) + newEnd, values.take(key));
    }
}

} // namespace

Stage::Stage(const StageOptions &options) {
    if (!seedScenario(options.scenario, device))
        throw std::invalid_argument("unknown scenario; known: " + scenarioNames().join(QStringLiteral(", ")).toStdString());
    if (!options.planted.isEmpty())
        plantInDevice(device, options.planted);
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
        for (const ScenarioReply &reply : replies) {
            const bool post = reply.path.startsWith(QLatin1String("POST "));
            const QByteArray answer =
                options.planted.isEmpty()
                    ? reply.body
                    : QByteArray::fromStdString(
                          plantMarkup(Json::parse(reply.body.toStdString()), options.planted).dump());
            service->on(post ? "POST" : "GET", post ? reply.path.mid(5) : reply.path,
                        ScriptedReply::json(reply.status, answer));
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
        // Qt 6.4 crashes when it creates from a component that is not ready (an unknown name).
        auto *tab = component.isReady()
                        ? qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                              {{QStringLiteral("app"), QVariant::fromValue(static_cast<QObject *>(run->root.get()))}}))
                        : nullptr;
        if (!tab)
            throw std::invalid_argument("no such tab: " + component.errorString().toStdString());
        auto *screen = run->rootItem->findChild<QQuickItem *>(QStringLiteral("screen"));
        // In place of the screen: what the screen shows is hidden under it.
        if (auto *shown = screen->property("item").value<QQuickItem *>())
            shown->setVisible(false);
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
