// A partner working in another window: new jobs, a proof the store refused and a signed-out
// session ask for attention on the taskbar entry and reach the desktop's notification service
// (a service of the test's own on a private session bus), only while the window is not active
// and the partner has not turned them off. A click brings the window forward on the right tab;
// coming back to the window takes them off the desktop.
#include "main.h"
#include "platform/freedesktop_notifier.h"
#include "screens/home_shell.h"
#include "screens/me_screen.h"
#include "support/app_fixture.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/notification_bus.h"
#include "support/scripted_server.h"

#include <memory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using testing::await;

namespace {

constexpr int kWait = 30000; // generous: the bus and the test share a loaded machine

const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QString mePath = QStringLiteral("/api/v1/delivery/me");
const QByteArray me =
    jsonText("{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}");
QByteArray board(const char *ids) {
    QByteArray list;
    for (const QByteArray &id : QByteArray(ids).split(','))
        list += (list.isEmpty() ? "" : ",") + QByteArray("{\"id\":") + id + "}";
    return "{\"board\":[" + list + "]}";
}
// A proof of order 5 waiting to be sent.
const QString waitingProof = QStringLiteral(
    "[{\"uid\":\"1-5\",\"oid\":5,\"order_no\":\"K5\",\"otp\":\"1234\",\"lat\":null,\"lng\":null,"
    "\"photo\":null,\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":null}]");

} // namespace

class TestAttention : public QObject {
    Q_OBJECT

    std::unique_ptr<NotificationBus> m_bus;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<HomeShell> m_shell;
    AppRuntime *m_run = nullptr;
    FakeWindowAttention *m_window = nullptr;

    FakeNotificationService &service() { return m_bus->service; }

    // A signed-in partner with one proof waiting, whose desktop notifications go to the test's
    // service; the root's own view is taken away, so the shell under test is the only one.
    void startApp() {
        m_bus = std::make_unique<NotificationBus>();
        QVERIFY2(!m_bus->address().isEmpty(), "the private session bus did not start");
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
        m_device->prefs->values.insert(QStringLiteral("delivery.pod.17@shop"), waitingProof);
        m_window = m_device->window;
        Platform platform = m_device->take();
        NotificationBus *bus = m_bus.get();
        platform.notifier = std::make_unique<FreedesktopNotifier>(
            [bus] { return bus->connect(QStringLiteral("app")); }, QStringLiteral("com.velk.delivery"));
        auto started = ::startApp(std::move(platform), *m_engine, nullptr, m_server->origin());
        m_run = await(std::move(started));
        delete m_run->rootItem;
        m_run->rootItem = nullptr;
        m_shell = std::make_unique<HomeShell>(*m_run->root);
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1")));
        m_server->on("POST", QStringLiteral("/api/v1/delivery/jobs/5/deliver"),
                     ScriptedReply::json(422, jsonText("{'error':'Wrong code'}")));
        await(m_shell->_start()); // the first board is learnt, not announced; the proof is refused
        QCOMPARE(m_run->queue.waiting(), 0);
    }

    // One of the three events, as it happens to the partner.
    void happen(const QString &event) {
        if (event == QLatin1String("new jobs")) {
            m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1,2,3")));
            await(m_shell->_refresh());
        } else if (event == QLatin1String("refused")) {
            await(m_run->queue.add({}, 6, QStringLiteral("K6"), QStringLiteral("1111"), std::nullopt));
            m_server->on("POST", QStringLiteral("/api/v1/delivery/jobs/6/deliver"),
                         ScriptedReply::json(422, jsonText("{'error':'Wrong code'}")));
            await(m_run->queue.sendAll(m_run->api));
        } else {
            m_server->on("GET", mePath, ScriptedReply::json(401, QByteArray("{}")));
            await(m_run->session.refreshMe());
            QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);
        }
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->on("GET", mePath, ScriptedReply::stall()); // the start-up check stays out of the way
        m_server->on("GET", jobsPath, ScriptedReply::json(200, QByteArray("{}")));
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
    }
    void cleanup() {
        m_shell.reset();
        m_engine.reset();
        m_device.reset();
        m_server.reset();
        m_bus.reset();
    }

    void eachEventReachesThePartnerOnlyInAnotherWindow_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("notificationsOn");
        QTest::addColumn<QString>("summary"); // empty: no notification
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("action");
        const QString jobs = QStringLiteral("2 new jobs are on the board.");
        const QString refused = QStringLiteral("The store refused a delivery — open it on the Jobs tab.");
        const QString signedOut = QStringLiteral("You have been signed out.");
        const QString signInAgain =
            QStringLiteral("To sign in again you need your delivery link from the store.");
        const QString see = QStringLiteral("See");
        const QString signIn = QStringLiteral("Sign in");
        const QString none;
        QTest::newRow("new jobs, in another window") << "new jobs" << false << true << jobs << none << see;
        QTest::newRow("new jobs, in the window") << "new jobs" << true << true << none << none << none;
        QTest::newRow("new jobs, notifications off") << "new jobs" << false << false << none << none << none;
        QTest::newRow("refused, in another window") << "refused" << false << true << refused << none << see;
        QTest::newRow("refused, in the window") << "refused" << true << true << none << none << none;
        QTest::newRow("refused, notifications off") << "refused" << false << false << none << none << none;
        QTest::newRow("signed out, in another window")
            << "signed out" << false << true << signedOut << signInAgain << signIn;
        QTest::newRow("signed out, in the window") << "signed out" << true << true << none << none << none;
        QTest::newRow("signed out, notifications off")
            << "signed out" << false << false << none << none << none;
    }
    void eachEventReachesThePartnerOnlyInAnotherWindow() {
        QFETCH(QString, event);
        QFETCH(bool, active);
        QFETCH(bool, notificationsOn);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        QFETCH(QString, action);
        startApp();
        m_run->attention.setNotificationsOn(notificationsOn);
        m_window->setActive(active);

        happen(event);

        // The taskbar entry asks whenever the partner is elsewhere; the window's own notice is
        // enough while they are in it.
        QCOMPARE(m_window->alerts, active ? 0 : 1);
        if (summary.isEmpty()) {
            QVERIFY(m_bus->settle(QStringLiteral("app")));
            QVERIFY(service().notified.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 1, kWait);
        const FakeNotificationService::Notified got = service().notified[0];
        QCOMPARE(got.app, QStringLiteral("KALIVO Delivery"));
        QCOMPARE(got.summary, summary);
        QCOMPARE(got.body, body);
        QCOMPARE(got.actions, QStringList({QStringLiteral("default"), action}));
        QCOMPARE(m_window->broughtForward, 0);
    }

    // Jobs and refusals lead to the Jobs tab, from wherever the partner left the shell; a
    // sign-out only brings the window (and its login screen) forward.
    void aClickBringsTheWindowForwardOnTheRightTab_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("tab");
        QTest::newRow("new jobs") << "new jobs" << 0;
        QTest::newRow("refused") << "refused" << 0;
        QTest::newRow("signed out") << "signed out" << 2;
    }
    void aClickBringsTheWindowForwardOnTheRightTab() {
        QFETCH(QString, event);
        QFETCH(int, tab);
        startApp();
        m_shell->setTab(2);
        m_window->setActive(false);
        happen(event);
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 1, kWait);
        QVERIFY(m_bus->settle(QStringLiteral("app")));

        service().click(service().notified[0].id);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->broughtForward, 1, kWait);
        QCOMPARE(m_shell->tab(), tab);
    }

    // While the partner is away one notification counts the new jobs, as the notice in the
    // window does; coming back takes every notification off the desktop.
    void moreJobsUpdateTheOneNotificationUntilThePartnerComesBack() {
        startApp();
        m_window->setActive(false);
        happen(QStringLiteral("new jobs"));
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 1, kWait);
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1,2,3,4")));
        await(m_shell->_refresh());
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 2, kWait);
        QCOMPARE(service().notified[1].summary, QStringLiteral("3 new jobs are on the board."));
        QCOMPARE(service().notified[1].replaces, service().notified[0].id);
        happen(QStringLiteral("refused"));
        QTRY_COMPARE_WITH_TIMEOUT(service().onScreen.size(), 2, kWait);
        QCOMPARE(m_window->alerts, 3);
        QVERIFY(m_bus->settle(QStringLiteral("app")));

        m_window->setActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(service().onScreen.isEmpty(), kWait);
        QCOMPARE(service().closeCalls.size(), 2);
    }

    // After a sign-out the old partner's jobs and refusals lead nowhere: they go, and the
    // sign-out is said instead; signing in again takes that one away too.
    void aSignOutReplacesThePartnersNotifications() {
        startApp();
        m_window->setActive(false);
        happen(QStringLiteral("new jobs"));
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 1, kWait);
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        happen(QStringLiteral("signed out"));
        QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(service().onScreen, QSet<uint>{service().notified[1].id}, kWait);
        QCOMPARE(service().notified[1].summary, QStringLiteral("You have been signed out."));
        QVERIFY(m_bus->settle(QStringLiteral("app")));

        m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"),
                     ScriptedReply::json(200, "{\"token\":\"u\",\"me\":" + me + "}"));
        QVERIFY(!await(m_run->session.signIn(QStringLiteral("link"))));
        QTRY_VERIFY_WITH_TIMEOUT(service().onScreen.isEmpty(), kWait);
    }

    // The Me tab's switch: kept on the device, read again at the next start; turning it off
    // takes what is shown off the desktop, while the taskbar entry still asks.
    void theMeTabTurnsDesktopNotificationsOffOnThisDevice() {
        startApp();
        MeScreen meTab(*m_run->root);
        QVERIFY(meTab.notificationsOn());
        m_window->setActive(false);
        happen(QStringLiteral("new jobs"));
        QTRY_COMPARE_WITH_TIMEOUT(service().onScreen.size(), 1, kWait);
        QVERIFY(m_bus->settle(QStringLiteral("app")));

        meTab.setNotificationsOn(false);
        QVERIFY(!meTab.notificationsOn());
        QCOMPARE(m_run->platform.prefs->getInt(QStringLiteral("delivery.notifications")),
                 std::optional<qint64>(0));
        QTRY_VERIFY_WITH_TIMEOUT(service().onScreen.isEmpty(), kWait);
        happen(QStringLiteral("refused"));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QCOMPARE(service().notified.size(), 1);
        QCOMPARE(m_window->alerts, 2);

        FakeDesktopNotifier desktop;
        Attention restarted(m_run->session, m_run->queue, *m_run->platform.prefs, *m_run->platform.window,
                            desktop);
        QVERIFY(!restarted.notificationsOn());
        meTab.setNotificationsOn(true);
        QCOMPARE(m_run->platform.prefs->getInt(QStringLiteral("delivery.notifications")),
                 std::optional<qint64>(1));
    }
};

QTEST_MAIN(TestAttention)
#include "tst_attention.moc"
