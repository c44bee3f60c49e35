// Desktop notifications through the freedesktop notification service, against a service of the
// test's own on a private session bus: what the service is asked to show, one notification per
// tag, withdrawals, calls made while the service has not answered yet, clicks (and only the
// service's own), and a desktop without the service or without a bus.
#include "platform/freedesktop_notifier.h"
#include "support/notification_bus.h"

#include <memory>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

namespace {

constexpr int kWait = 30000; // generous: the bus and the test share a loaded machine

DesktopNotice notice(const QString &title, const QString &text = {}) {
    return {QStringLiteral("KALIVO Delivery"), title, text, QStringLiteral("See")};
}

} // namespace

class TestFreedesktopNotifier : public QObject {
    Q_OBJECT

    std::unique_ptr<NotificationBus> m_bus;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    QStringList m_activated;

    FakeNotificationService &service() { return m_bus->service; }

    void make(bool withService = true) {
        m_bus = std::make_unique<NotificationBus>(withService);
        QVERIFY2(!m_bus->address().isEmpty(), "the private session bus did not start");
        NotificationBus *bus = m_bus.get();
        m_notifier = std::make_unique<FreedesktopNotifier>(
            [bus] { return bus->connect(QStringLiteral("app")); }, QStringLiteral("com.velk.delivery"));
        m_notifier->onActivated([this](const QString &tag) { m_activated << tag; });
    }

    // Shows a notice and waits until the service has it; gives its id.
    uint shown(const QString &tag, const DesktopNotice &what) {
        const qsizetype before = service().notified.size();
        m_notifier->show(tag, what);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), before + 1, kWait); }();
        return service().notified.isEmpty() ? 0 : service().notified.last().id;
    }

private Q_SLOTS:
    void cleanup() {
        m_notifier.reset();
        m_bus.reset();
        m_activated.clear();
    }

    void aNoticeReachesTheServiceWithWhatTheDesktopNeeds() {
        make();
        shown(QStringLiteral("new-jobs"), notice(QStringLiteral("2 new jobs are on the board.")));
        const FakeNotificationService::Notified got = service().notified.value(0);
        QCOMPARE(got.app, QStringLiteral("KALIVO Delivery"));
        QCOMPARE(got.replaces, 0u);
        QCOMPARE(got.icon, QStringLiteral("com.velk.delivery"));
        QCOMPARE(got.summary, QStringLiteral("2 new jobs are on the board."));
        QCOMPARE(got.body, QString());
        // A click on the notification itself is its default action.
        QCOMPARE(got.actions, QStringList({QStringLiteral("default"), QStringLiteral("See")}));
        QCOMPARE(got.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("com.velk.delivery"));
        QCOMPARE(got.timeout, -1); // the desktop's own time
    }

    // One notification per tag: a newer notice replaces the one on screen; another tag, or a tag
    // whose notification has gone, gets a new one.
    void aNewerNoticeReplacesTheOneOfItsTag() {
        make();
        const uint jobs =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QCOMPARE(shown(QStringLiteral("new-jobs"), notice(QStringLiteral("2 new jobs are on the board."))),
                 jobs);
        QCOMPARE(service().notified.last().replaces, jobs);
        QCOMPARE(service().onScreen.size(), 1);

        const uint refused = shown(QStringLiteral("refused"), notice(QStringLiteral("Refused")));
        QCOMPARE(service().notified.last().replaces, 0u);
        QVERIFY(refused != jobs);
        QCOMPARE(service().onScreen.size(), 2);

        service().expire(jobs);
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        const uint again =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        QCOMPARE(service().notified.last().replaces, 0u);
        QVERIFY(again != jobs);
    }

    void withdrawingClosesTheNotificationOfTheTag() {
        make();
        const uint jobs =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        const uint refused = shown(QStringLiteral("refused"), notice(QStringLiteral("Refused")));
        m_notifier->withdraw(QStringLiteral("refused"));
        QTRY_COMPARE_WITH_TIMEOUT(service().closeCalls, QList<uint>{refused}, kWait);
        m_notifier->withdraw(QStringLiteral("refused"));    // gone already
        m_notifier->withdraw(QStringLiteral("signed-out")); // never shown
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QCOMPARE(service().closeCalls, QList<uint>{refused});
        QCOMPARE(service().onScreen, QSet<uint>{jobs});
    }

    // Until the service has said which notification it showed, nothing is asked twice: the
    // newest notice waits and replaces it, and a withdrawal closes it once its id is known.
    void whileTheServiceHasNotAnsweredTheNewestNoticeWaits_data() {
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("replaced") << false;
        QTest::newRow("withdrawn") << true;
    }
    void whileTheServiceHasNotAnsweredTheNewestNoticeWaits() {
        QFETCH(bool, withdrawn);
        make();
        service().holdAnswers = true;
        const uint first =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        m_notifier->show(QStringLiteral("new-jobs"), notice(QStringLiteral("2 new jobs are on the board.")));
        m_notifier->show(QStringLiteral("new-jobs"), notice(QStringLiteral("3 new jobs are on the board.")));
        if (withdrawn)
            m_notifier->withdraw(QStringLiteral("new-jobs"));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QCOMPARE(service().notified.size(), 1);

        service().release();
        if (withdrawn) {
            QTRY_COMPARE_WITH_TIMEOUT(service().closeCalls, QList<uint>{first}, kWait);
            QVERIFY(m_bus->settle(QStringLiteral("app")));
            QCOMPARE(service().notified.size(), 1);
            QVERIFY(service().onScreen.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(service().notified.size(), 2, kWait);
            QCOMPARE(service().notified[1].replaces, first);
            QCOMPARE(service().notified[1].summary, QStringLiteral("3 new jobs are on the board."));
            QVERIFY(m_bus->settle(QStringLiteral("app")));
            QCOMPARE(service().notified.size(), 2);
        }
    }

    void aClickOnTheNotificationActivatesItsTag() {
        make();
        const uint jobs =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        const uint refused = shown(QStringLiteral("refused"), notice(QStringLiteral("Refused")));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        service().click(refused);
        QTRY_COMPARE_WITH_TIMEOUT(m_activated, QStringList{QStringLiteral("refused")}, kWait);

        // Another action, and a notification that is not ours, are not the partner's click on ours.
        Q_EMIT service().ActionInvoked(jobs, QStringLiteral("dismiss"));
        Q_EMIT service().ActionInvoked(jobs + refused + 100, QStringLiteral("default"));
        service().click(jobs);
        QTRY_COMPARE_WITH_TIMEOUT(m_activated.size(), 2, kWait);
        QCOMPARE(m_activated, QStringList({QStringLiteral("refused"), QStringLiteral("new-jobs")}));
    }

    // Any program on the session bus can send a signal that looks like the service's: only the
    // one that owns the service's name is heard.
    void anotherProgramOnTheBusCannotClickIt() {
        make();
        const uint jobs =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        const uint refused = shown(QStringLiteral("refused"), notice(QStringLiteral("Refused")));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QDBusConnection impostor = m_bus->connect(QStringLiteral("impostor"));
        QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("ActionInvoked"));
        click << jobs << QStringLiteral("default");
        QVERIFY(impostor.send(click));
        // The bus has passed the impostor's signal on before the service's own comes.
        QVERIFY(impostor.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")));
        service().click(refused);
        QTRY_COMPARE_WITH_TIMEOUT(m_activated.size(), 1, kWait);
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        QCOMPARE(m_activated, QStringList{QStringLiteral("refused")});
    }

    // A desktop without the service: nothing shows and nothing fails; once the service is
    // there, notices reach it.
    void withoutTheServiceNothingShowsUntilItComes() {
        make(false);
        m_notifier->show(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        m_notifier->withdraw(QStringLiteral("new-jobs"));
        QVERIFY(m_bus->startService());
        const uint jobs =
            shown(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        QCOMPARE(service().notified.last().replaces, 0u);
        QVERIFY(m_bus->settle(QStringLiteral("app")));
        service().click(jobs);
        QTRY_COMPARE_WITH_TIMEOUT(m_activated, QStringList{QStringLiteral("new-jobs")}, kWait);
        QVERIFY(service().closeCalls.isEmpty());
    }

    void withoutABusNothingHappens() {
        int asked = 0;
        FreedesktopNotifier notifier(
            [&asked] {
                ++asked;
                return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                     QStringLiteral("no-bus"));
            },
            QString());
        notifier.withdraw(QStringLiteral("new-jobs"));
        QCOMPARE(asked, 0); // nothing shown, nothing to reach
        notifier.show(QStringLiteral("new-jobs"), notice(QStringLiteral("A new job is on the board.")));
        notifier.show(QStringLiteral("new-jobs"), notice(QStringLiteral("2 new jobs are on the board.")));
        notifier.withdraw(QStringLiteral("new-jobs"));
        QCOMPARE(asked, 1); // tried once
        QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "tst_freedesktop_notifier.moc"
