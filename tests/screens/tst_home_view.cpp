// The home shell and the jobs tab through the real views, offscreen: the queue button's colour,
// count and notice, a new-job notice that stays until it is used, the online switch showing what
// the session says, and "Accept" pressed twice.
#include "core/detach.h"
#include "main.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scene.h"
#include "support/scripted_server.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QByteArray jobs = "{\"board\":[{\"id\":2001,\"area\":\"Whitefield\",\"count\":3,\"fee\":60}]}";
const QString refusedProof =
    QStringLiteral("[{\"uid\":\"1-7\",\"oid\":7,\"order_no\":\"K7\",\"otp\":\"1\",\"lat\":null,\"lng\":null,"
                   "\"photo\":null,\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":\"Wrong code\"}]");
} // namespace

class TestHomeView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const QString &name) const {
        QQuickItem *found = testing::findItem(m_run->rootItem, name);
        return found ? found : m_run->rootItem->findChild<QQuickItem *>(name);
    }
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    // The notices are made with the first one, so a name may not be found yet.
    bool shown(const char *name) const {
        const QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // The texts of the notices that stay, the newest first.
    QStringList stayingTexts() const {
        QStringList texts;
        for (QQuickItem *bar : testing::findItems(m_run->rootItem, QStringLiteral("notice-sticky"))) {
            if (bar->isVisible())
                texts << testing::findItem(bar, QStringLiteral("notice-sticky-text"))
                             ->property("text")
                             .toString();
        }
        return texts;
    }
    QString textOf(const char *name) const {
        const QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }

    void start(const QString &queue = {}) {
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(
            QStringLiteral("delivery.me"),
            QStringLiteral(
                "{\"id\":17,\"business\":\"shop\",\"partner\":true,\"online\":true,\"active\":true}"));
        m_device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"), QString::fromUtf8(jobs));
        if (!queue.isEmpty())
            m_device->prefs->values.insert(QStringLiteral("delivery.pod.17@shop"), queue);
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        m_run = await(std::move(started));
        // The root may build its first screen twice; wait until only the shown one is left.
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(QStringLiteral("home-shell")).size(), 1);
        QTRY_COMPARE(m_server->requests("GET", jobsPath).size(), 1); // the shell has started
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::stall());
        m_server->on("GET", jobsPath, ScriptedReply::json(200, jobs));
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(720, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
    }

    void theQueueButtonIsAbsentWithoutProofs() {
        start();
        QVERIFY(!find("pods-badge")->isVisible());
    }

    void aRefusedProofMakesTheButtonRedAndItSaysSo() {
        start(refusedProof);
        QQuickItem *button = find("pods-badge");
        QVERIFY(button->isVisible());
        QCOMPARE(find("pods-count")->property("color").value<QColor>(), QColor(0xFFFF4D6D));
        QCOMPARE(textOf("pods-count"), QStringLiteral("1"));
        click(button);
        QTRY_VERIFY(shown("notice"));
        QCOMPARE(textOf("notice-text"),
                 QStringLiteral("The store refused a delivery — open it on the Jobs tab."));
        QVERIFY(!shown("notice-close")); // an ordinary notice, it goes by itself
        QCOMPARE(m_server->requests("POST", QStringLiteral("/api/v1/delivery/jobs/7/deliver")).size(), 0);
    }

    // The new-job notice stays: a short notice shows beside it, more new jobs raise its count,
    // and "See" selects the Jobs tab.
    void aNewJobNoticeStaysAndSeeSelectsJobs() {
        start();
        click(find("tab-me"));
        QTRY_VERIFY(find("me-tab")->isVisible());
        QVERIFY(!find("jobs-screen")->isVisible());
        m_server->on("GET", jobsPath,
                     ScriptedReply::json(200, QByteArray("{\"board\":[{\"id\":2001},{\"id\":2002}]}")));
        await(m_run->jobs.refresh(m_run->api));
        QTRY_VERIFY(shown("notice-sticky"));
        QCOMPARE(textOf("notice-sticky-text"), QStringLiteral("A new job is on the board."));
        QVERIFY(find("notice-close")->isVisible()); // stays until dismissed
        QCOMPARE(m_device->feedback->alertSounds, 1);

        m_run->navigator.notify(QStringLiteral("Sent: 1"));
        QTRY_VERIFY(shown("notice"));
        QCOMPARE(textOf("notice-text"), QStringLiteral("Sent: 1"));
        QVERIFY(find("notice-sticky")->isVisible()); // still there, below the short one
        m_server->on("GET", jobsPath,
                     ScriptedReply::json(200, QByteArray("{\"board\":[{\"id\":2001},{\"id\":2002},"
                                                         "{\"id\":2003},{\"id\":2004}]}")));
        await(m_run->jobs.refresh(m_run->api));
        QTRY_COMPARE(textOf("notice-sticky-text"), QStringLiteral("3 new jobs are on the board."));

        // Notices never hide the tabs, once they have moved to their places (under load the
        // longer text may still be laid out).
        const QQuickItem *notice = find("notice-sticky");
        QTRY_VERIFY(notice->mapToScene(QPointF(0, notice->height())).y() <=
                    find("tab-me")->mapToScene(QPointF(0, 0)).y());
        click(find("notice-action"));
        QTRY_VERIFY(find("jobs-screen")->isVisible());
        QVERIFY(!find("me-tab")->isVisible());
        QVERIFY(!shown("notice-sticky"));
    }

    // Another staying notice (the number to copy after a call that could not be made) shows
    // beside the new-job notice: the new-job notice keeps its count until the partner ends it.
    void anotherStayingNoticeKeepsTheNewJobNotice() {
        start();
        m_server->on("GET", jobsPath,
                     ScriptedReply::json(200, QByteArray("{\"board\":[{\"id\":2001},{\"id\":2002}]}")));
        await(m_run->jobs.refresh(m_run->api));
        QTRY_COMPARE(textOf("notice-sticky-text"), QStringLiteral("A new job is on the board."));
        startDetached(m_run->navigator.notifyWithAction(
                          QStringLiteral("Nothing on this computer can make the call: +91 98450 12345"),
                          QStringLiteral("Copy")),
                      "copy notice");
        QTRY_COMPARE(
            stayingTexts(),
            QStringList({QStringLiteral("Nothing on this computer can make the call: +91 98450 12345"),
                         QStringLiteral("A new job is on the board.")}));
        m_server->on(
            "GET", jobsPath,
            ScriptedReply::json(200, QByteArray("{\"board\":[{\"id\":2001},{\"id\":2002},{\"id\":2003}]}")));
        await(m_run->jobs.refresh(m_run->api));
        QTRY_COMPARE(stayingTexts().last(), QStringLiteral("2 new jobs are on the board."));
        QCOMPARE(stayingTexts().size(), 2);
    }

    // The switch shows what the session says: a refused switch goes back, an accepted one stays.
    void theOnlineSwitchFollowsTheSession_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("refused") << 403 << QByteArray("{\"error\":\"Finish your approval first.\"}") << true;
        QTest::newRow("accepted") << 200 << QByteArray("{\"online\":false}") << false;
    }
    void theOnlineSwitchFollowsTheSession() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, checkedAfter);
        const QString online = QStringLiteral("/api/v1/delivery/online");
        m_server->on("POST", online, ScriptedReply::json(status, body).after(200));
        start();
        QQuickItem *toggle = nullptr;
        QTRY_VERIFY((toggle = find("online-switch")));
        QVERIFY(toggle->property("checked").toBool());
        click(toggle);
        QTRY_COMPARE(m_server->requests("POST", online).size(), 1);
        QTRY_VERIFY(find("online-switch") && find("online-switch")->isEnabled());
        QTRY_COMPARE(find("online-switch")->property("checked").toBool(), checkedAfter);
        QCOMPARE(m_run->session.online(), checkedAfter);
    }

    void acceptPressedTwiceSendsOneRequest() {
        const QString accept = QStringLiteral("/api/v1/delivery/jobs/2001/accept");
        m_server->on("POST", accept, ScriptedReply::json(200, QByteArray("{}")).after(300));
        start();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = find("accept-2001")));
        QTRY_VERIFY(button->isVisible());
        click(button);
        click(button);
        QVERIFY(!button->isEnabled());
        QTRY_COMPARE(textOf("notice-text"), QStringLiteral("Job accepted — collect it from the store."));
        QCOMPARE(m_server->requests("POST", accept).size(), 1);
        QTRY_VERIFY(find("accept-2001")->isEnabled());
        QTRY_COMPARE(m_server->requests("GET", jobsPath).size(), 2); // the refresh that follows
    }

    // A slow answer: the button shows a spinner only after a moment, and the notice that follows
    // takes its room from the bottom of the list, so it lies over no card.
    void aSlowAcceptShowsASpinnerAndTheNoticeCoversNoCard() {
        const QString accept = QStringLiteral("/api/v1/delivery/jobs/2001/accept");
        m_server->on("POST", accept, ScriptedReply::json(200, QByteArray("{}")).after(1500));
        start();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = find("accept-2001")) && button->isVisible());
        click(button);
        QQuickItem *spinner = testing::findItem(button, QStringLiteral("delayed-spinner"));
        QVERIFY(spinner);
        QVERIFY(!spinner->isVisible()); // not at once: a quick answer never flashes it
        QTRY_VERIFY(spinner->isVisible());
        QTRY_VERIFY(shown("notice"));
        QVERIFY(!spinner->isVisible());
        QQuickItem *list = find("jobs-list");
        QQuickItem *notice = find("notice");
        QTRY_VERIFY(list->mapToScene(QPointF(0, list->height())).y() <=
                    notice->mapToScene(QPointF(0, 0)).y());
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_home_view.moc"
