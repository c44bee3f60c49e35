// The apps page and button on a fake device against a scripted service: the built-in catalogue
// by section without signal, the connect card's chips and button, an offer with its date and the
// badge, one check at a time, a rebuild on a new registry, tiles that open an app.
#include "e2e/navigator_answers.h"
#include "link/velk_link_text.h"
#include "link/velk_registry.h"
#include "screens/velk_apps_page.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

namespace {

// Replies are scripted and requests counted under this same path, so one string keeps both in
// step.
const QString kRegistry = u"/static/velk-apps.json"_s;

// A registry whose `delivery` row offers build 491600 to both systems, and one more app.
QByteArray registryWithOffer(bool extraApp = false) {
    Json apps = Json::array();
    // The row with the id `delivery` is this app itself: the page shows it as its own row and
    // never as a tile. Its zip links lead to a local port where normally nothing listens, so an
    // update started by a test fails to download.
    apps.push_back(
        {{"id", "delivery"},
         {"name", "KALIVO Delivery"},
         {"emoji", "🛵"},
         {"section", "business"},
         {"linux", {{"build", 491600}, {"zip", "https://127.0.0.1:1/delivery-491600.zip"}, {"size", 10}}},
         {"windows", {{"build", 491600}, {"zip", "https://127.0.0.1:1/delivery-491600.zip"}, {"size", 10}}}});
    apps.push_back({{"id", "shop"}, {"name", "KALIVO Shop"}, {"emoji", "🏪"}, {"section", "business"}});
    // The extra app takes the tiles from one to two, because `delivery` is not counted among them.
    if (extraApp)
        apps.push_back(
            {{"id", "kirana"}, {"name", "KALIVO Kirana"}, {"emoji", "🧺"}, {"section", "general"}});
    return QByteArray::fromStdString(Json{{"apps", apps}}.dump());
}

int appCount(const QVariantList &sections) {
    int count = 0;
    for (const QVariant &section : sections)
        count += section.toMap().value(u"apps"_s).toList().size();
    return count;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, also
// around each data row. So no test sees the device, service or stored profile of another.
class TestVelkAppsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Borrowed from the fixture and set by start(), so a test has to call start() before it uses
    // the runtime or the navigator.
    AppRuntime *m_run = nullptr;
    std::unique_ptr<NavigatorAnswers> m_navigator;

    ScriptedServer &server() { return *m_app->server; }
    // The profile is stored before the app starts, so that it comes up signed in. The scripted
    // navigator comes last because it is built on the navigator of the running app.
    void start(bool signedIn = true) {
        if (signedIn)
            m_app->storeSignedIn(
                jsonText("{'id':5,'business':'shop','name':'Ravi','vehicle':'KA 01 AB 1234','active':true}"));
        m_run = m_app->start();
        m_navigator = std::make_unique<NavigatorAnswers>(m_run->navigator);
    }
    // Waits for the whole load, so a test sees the finished page. A test that wants the loading
    // state makes the page itself.
    std::unique_ptr<VelkAppsPage> loadedPage() {
        auto page = std::make_unique<VelkAppsPage>(*m_run->root);
        await(page->_load());
        return page;
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<AppFixture>(); }
    // The reverse of the order in which they were made: the scripted navigator refers to the app's
    // navigator, so it goes before the fixture.
    void cleanup() {
        m_navigator.reset();
        m_app.reset();
    }

    void offlineShowsTheBuiltInCatalogue() {
        // Refused before the app starts, so that no early request can bring in a registry and
        // replace the built-in catalogue.
        server().refuseConnections(true);
        start();
        auto page = std::make_unique<VelkAppsPage>(*m_run->root);
        QVERIFY(page->loading());
        await(page->_load());
        QVERIFY(!page->loading());
        const QVariantList sections = page->sections();
        QCOMPARE(appCount(sections), 20);
        QStringList keys;
        for (const QVariant &section : sections) {
            const QVariantMap map = section.toMap();
            keys << map.value(u"key"_s).toString();
            // The number shown on a section has to match its tiles, also in the section that loses
            // the row of this app.
            QCOMPARE(map.value(u"count"_s).toInt(), map.value(u"apps"_s).toList().size());
            for (const QVariant &tile : map.value(u"apps"_s).toList())
                QVERIFY(tile.toMap().value(u"id"_s).toString() != u"delivery"_s);
        }
        QStringList expected;
        for (const auto &[section, apps] : velkBySection(builtInVelkApps()))
            expected << u"velk-section-"_s + section.key;
        // Compared as lists, so a section that is missing, doubled or out of order fails, not just
        // a wrong key.
        QCOMPARE(keys, expected);
        QCOMPARE(page->selfRow().value(u"label"_s).toString(), u"This app"_s);
        QCOMPARE(page->selfRow().value(u"status"_s).toString(), u"Up to date"_s);
        QVERIFY(!page->selfRow().value(u"offer"_s).toBool());
        QVERIFY(page->upToDateShown());
        QCOMPARE(page->upToDateLine(), u"All your KALIVO apps are up to date."_s);
    }

    void connectCard_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("signed in") << true << QStringList({u"Name: Ravi"_s, u"Vehicle no.: KA 01 AB 1234"_s});
        QTest::newRow("nobody") << false << QStringList();
    }
    void connectCard() {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, chips);
        start(signedIn);
        auto page = loadedPage();
        QCOMPARE(page->chips(), chips);
        // The button follows the chips: with no details to hand over there is nothing to connect.
        QCOMPARE(page->connectEnabled(), !chips.isEmpty());
        if (chips.isEmpty())
            return;
        // The call returns while the work is still under way, so the busy state can be checked
        // right after it. The button is off during that time, which keeps a second tap from
        // starting it again.
        page->connectApps();
        QVERIFY(page->connecting());
        QVERIFY(!page->connectEnabled());
        QTRY_VERIFY(!page->connecting());
        QCOMPARE(m_navigator->notices.size(), 1);
        QCOMPARE(m_navigator->notices.first(),
                 u"Connected — your other KALIVO apps now have these details."_s);
        // What is stored is the bare value, "Ravi", not the text of the chip, "Name: Ravi".
        QCOMPARE(m_run->velkLink.loadVelkProfile().value(u"name"_s), u"Ravi"_s);
    }

    void offerShowsDateBadgeAndTooltip() {
        server().on("GET", kRegistry, ScriptedReply::json(200, registryWithOffer()));
        start();
        // The button is made before the page loads and is never told about the page. Its badge
        // appears later only through the state both share in the app.
        VelkAppsButton button;
        button.setApp(m_run->root.get());
        QCOMPARE(button.tooltip(), u"KALIVO apps"_s);
        QVERIFY(!button.badgeShown());
        auto page = loadedPage();
        QVERIFY(page->selfOffer());
        QCOMPARE(page->selfRow().value(u"status"_s).toString(), u"Released "_s + velkBuildDate(491600));
        // The line above builds its expected text with the same function as the page may use, so a
        // wrong date could match itself. This literal pins down the day and its format.
        QCOMPARE(velkBuildDate(491600), u"08-12-2026"_s);
        QVERIFY(page->selfRow().value(u"offer"_s).toBool());
        QVERIFY(!page->upToDateShown());
        QCOMPARE(button.badge(), u"1"_s);
        QVERIFY(button.badgeShown());
        QCOMPARE(button.tooltip(), u"KALIVO apps · Update available"_s);
        // The partner's update: the download fails, the dialog closes, the notice says so.
        page->update();
        QTRY_COMPARE(m_navigator->notices.size(), 1);
        QCOMPARE(m_navigator->notices.first(), u"Could not download — check your internet connection."_s);
        QCOMPARE(m_navigator->opened.first().view, u"VelkUpdateDialog"_s);
    }

    void oneCheckAtATime() {
        // The delay of 300 ms keeps a check open long enough for the other attempts to fall inside
        // it.
        server().on("GET", kRegistry, ScriptedReply::json(200, registryWithOffer()).after(300));
        start();
        auto page = loadedPage();
        // Loading the page may ask for the registry too, so the test counts from here and not from
        // zero.
        const int before = server().requests("GET", kRegistry).size();
        page->checkUpdates();
        QVERIFY(page->checking());
        // Back in the foreground while the check runs: no second check.
        m_app->device->lifecycle->report(Lifecycle::State::Paused);
        m_app->device->lifecycle->report(Lifecycle::State::Resumed);
        page->checkUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(!page->checking(), 5000);
        // Three triggers, the first call, the return to the foreground and the second call, add up
        // to one request.
        QCOMPARE(server().requests("GET", kRegistry).size(), before + 1);
        // Once it has ended, the next return checks again.
        m_app->device->lifecycle->report(Lifecycle::State::Paused);
        m_app->device->lifecycle->report(Lifecycle::State::Resumed);
        QTRY_COMPARE_WITH_TIMEOUT(server().requests("GET", kRegistry).size(), before + 2, 5000);
    }

    void rebuildsOnANewRegistry() {
        server().on("GET", kRegistry, ScriptedReply::json(200, registryWithOffer()));
        start();
        auto page = loadedPage();
        QCOMPARE(appCount(page->sections()), 1);
        server().on("GET", kRegistry, ScriptedReply::json(200, registryWithOffer(true)));
        // Made after the load, so it records only the signals that follow the refresh below.
        QSignalSpy changed(page.get(), &VelkAppsPage::changed);
        // The refresh goes straight to the registry and not through the page, so the page has to
        // notice the new rows by itself.
        await(m_run->velkRegistry.refreshVelkRegistry(true));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(appCount(page->sections()), 2);
    }

    void tilesOpenTheApp() {
        start();
        auto page = loadedPage();
        page->openApp(u"shop"_s);
        QCOMPARE(m_app->device->urls->opened.size(), 1);
        QVERIFY(m_navigator->notices.isEmpty());
        // From here the device reports that nothing can open the link, which is the case that
        // needs a notice. The first call, which worked, must have left none.
        m_app->device->urls->handles = false;
        page->openApp(u"shop"_s);
        QCOMPARE(m_navigator->notices, QStringList({u"Could not open it."_s}));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output has to be included below it. Without
// that the meta-object is undefined and the test does not link.
QTEST_MAIN(TestVelkAppsPage)
#include "tst_velk_apps_page.moc"
