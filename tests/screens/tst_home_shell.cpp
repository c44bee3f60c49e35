// The home shell's controller on a fake device: the start in its order, tabs asked for by
// links, new-job notices, the queue button, the window going away and coming back, and a
// refused token on the jobs list.
#include "main.h"
#include "screens/home_shell.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
// Lets JSON be written without escapes: {'id':1} becomes {"id":1}. Every apostrophe is replaced,
// so no value may contain one.
QByteArray jsonText(const char *singleQuoted) {
    return QByteArray(singleQuoted).replace('\'', '"');
}
const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QString mePath = QStringLiteral("/api/v1/delivery/me");
QString deliverPath(int oid) {
    return QStringLiteral("/api/v1/delivery/jobs/%1/deliver").arg(oid);
}
const QByteArray me =
    jsonText("{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}");
// Builds a jobs reply from comma-separated ids: "1,2" gives {"board":[{"id":1},{"id":2}]}. The ids
// go in unquoted and at least one is needed, since splitting an empty string yields one empty
// piece and so broken JSON.
QByteArray board(const char *ids) {
    QByteArray list;
    for (const QByteArray &id : QByteArray(ids).split(','))
        list += (list.isEmpty() ? "" : ",") + QByteArray("{\"id\":") + id + "}";
    return "{\"board\":[" + list + "]}";
}
// A queue entry for order `oid`, waiting or refused.
QString entry(int oid, bool refused) {
    // The first arg() fills every %1 and the second fills %2, so order 5 gets uid 1-5 and number
    // K5. The error is either a bare null, which means waiting, or a quoted text, which means
    // refused; the quotes therefore come with the argument.
    return QStringLiteral("{\"uid\":\"1-%1\",\"oid\":%1,\"order_no\":\"K%1\",\"otp\":\"1234\",\"lat\":null,"
                          "\"lng\":null,\"photo\":null,\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":%2}")
        .arg(oid)
        .arg(refused ? QStringLiteral("\"Wrong code\"") : QStringLiteral("null"));
}
} // namespace

class TestHomeShell : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    // Not owned here and not cleared between tests, so it is valid only after startApp() has run
    // in the current test.
    AppRuntime *m_run = nullptr;

    // A signed-in, approved partner; the root's own view is taken away, so the shell under test
    // is the only one and the test answers the notices.
    void startApp(const QStringList &queue = {}) {
        // Token, profile and queue have to be in the fake stores before ::startApp() runs, because
        // the app takes its sign-in and its waiting proofs from there.
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
        // The queue is saved as one JSON array under the partner's id and business, 17@shop. Both
        // parts come from `me`, so changing that profile means changing this key too.
        if (!queue.isEmpty())
            m_device->prefs->values.insert(
                QStringLiteral("delivery.pod.17@shop"),
                QString(QLatin1Char('[') + queue.join(QLatin1Char(',')) + QLatin1Char(']')));
        // The leading :: picks the application's own function; without it the name would resolve
        // to this method.
        auto started = ::startApp(m_device->take(), *m_engine, nullptr, m_server->origin());
        m_run = await(std::move(started));
        // The pointer is cleared along with the delete, so nothing later follows it to a destroyed
        // item.
        delete m_run->rootItem;
        m_run->rootItem = nullptr;
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->on("GET", mePath, ScriptedReply::stall()); // the start-up check stays out of the way
        // By default the jobs list loads successfully but carries no board, runs or cash; tests
        // that need them script this path again.
        m_server->on("GET", jobsPath, ScriptedReply::json(200, QByteArray("{}")));
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
    }
    void cleanup() {
        // The engine the app was started on goes first, while the device and the server it works
        // with still exist.
        m_engine.reset();
        m_device.reset();
        m_server.reset();
    }

    void theStartRunsInOrderAndStartsThePeriodicWork() {
        // One proof is already waiting, so the start has something to send before it asks for the
        // lists.
        startApp({entry(5, false)});
        m_server->on("POST", deliverPath(5), ScriptedReply::json(200, QByteArray("{}")));
        HomeShell shell(*m_run->root);
        await(shell._start());
        QVERIFY(m_run->jobs.running());
        QVERIFY(m_run->queue.autoRunning());
        const QList<ScriptedRequest> sent = m_server->requests();
        QStringList order;
        for (const ScriptedRequest &r : sent) {
            // The session check, the money tab's own load and the family of apps' services run
            // beside the shell's start.
            if (r.path != mePath && r.path != QLatin1String("/api/v1/delivery/money") &&
                r.path.startsWith(QLatin1String("/api/v1/delivery")))
                order << r.path;
        }
        QCOMPARE(order, QStringList({deliverPath(5), jobsPath})); // proofs first, then the lists
        QVERIFY(m_run->queue.items().isEmpty());
        await(shell._start()); // once per shell
        QCOMPARE(m_server->requests("GET", jobsPath).size(), 1);
    }

    void aTabAskedByALinkIsSelectedOnce_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("from"); // the tab shown when the link asks
        QTest::addColumn<int>("tab");
        // The starting tab differs from the expected one, so a request that did nothing would
        // show. The unknown name is the exception: there the tab must stay at 1.
        QTest::newRow("jobs") << QStringLiteral("jobs") << 2 << 0;
        QTest::newRow("money") << QStringLiteral("money") << 0 << 1;
        QTest::newRow("me") << QStringLiteral("me") << 1 << 2;
        QTest::newRow("unknown: nothing changes") << QStringLiteral("orders") << 1 << 1;
    }
    void aTabAskedByALinkIsSelectedOnce() {
        QFETCH(QString, asked);
        QFETCH(int, from);
        QFETCH(int, tab);
        startApp();
        // Asked before the shell exists (the partner was on another screen): honoured at start.
        m_run->velk.velkOpenTab.set(asked);
        HomeShell shell(*m_run->root);
        QCOMPARE(shell.tab(), 0);
        // Building the shell leaves the request pending on tab 0. Moving to another tab first
        // proves that _start() is what honours it.
        shell.setTab(from);
        await(shell._start());
        QCOMPARE(shell.tab(), tab);
        // The request is used up even when the name is unknown, so it cannot take effect later.
        QVERIFY(!m_run->velk.velkOpenTab.isSet());
        // Asked while the shell is shown: selected at once, and used once.
        shell.setTab(from);
        m_run->velk.velkOpenTab.set(asked);
        // No waiting here: a shown shell has to react within set() itself.
        QCOMPARE(shell.tab(), tab);
        QVERIFY(!m_run->velk.velkOpenTab.isSet());
    }

    // One notice with a sound announces new board jobs; while it is shown, more new jobs raise
    // its count (it never drops to the newest ones alone); once dismissed, the count starts over.
    void newJobsGiveOneNoticeThatCountsTheJobsNotSeen() {
        startApp();
        HomeShell shell(*m_run->root);
        // Both spies are attached before the start, so a notice wrongly raised for the first board
        // would be counted. In a notice, argument 0 is the request number, 1 the text and 2 the
        // action's label.
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        QSignalSpy retexts(&m_run->navigator, &Navigator::noticeTextChanged);
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1")));
        await(shell._start()); // the first fresh board is learnt, not announced
        QCOMPARE(notices.size(), 0);
        // Job 1 is already known, so only 2 and 3 are new and the notice says 2.
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1,2,3")));
        await(shell._refresh());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][1].toString(), QStringLiteral("2 new jobs are on the board."));
        QCOMPARE(notices[0][2].toString(), QStringLiteral("See"));
        const int request = notices[0][0].toInt();
        QVERIFY(request != 0); // stays until dismissed
        // The announced jobs are taken off the runtime's counter, so the total for a notice still
        // on screen has to be kept apart from it.
        QCOMPARE(m_run->jobs.newJobs(), 0);
        QCOMPARE(m_device->feedback->heavyImpacts, 1);
        QCOMPARE(m_device->feedback->alertSounds, 1);

        // Only job 4 is new, but the notice still shows two unseen jobs, so its text goes to 2 + 1
        // = 3. The request number stays the same and no second notice appears, yet the sound plays
        // again.
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1,2,3,4")));
        await(shell._refresh());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(retexts.size(), 1);
        QCOMPARE(retexts[0][0].toInt(), request);
        QCOMPARE(retexts[0][1].toString(), QStringLiteral("3 new jobs are on the board."));
        QCOMPARE(m_device->feedback->alertSounds, 2);

        // Away from the jobs tab, so a dismissal that wrongly acted like "See" would be visible as
        // a jump to tab 0.
        shell.setTab(2);
        m_run->navigator.closed(request, false); // dismissed
        // A change that must not happen cannot be polled for, so the shell gets a moment to react
        // before the tab is checked.
        QTest::qWait(20);
        QCOMPARE(shell.tab(), 2);
        // With the earlier notice dismissed, job 5 counts alone and the singular text is used, not
        // a total of 4.
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("1,2,3,4,5")));
        await(shell._refresh());
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[1][1].toString(), QStringLiteral("A new job is on the board."));
        m_run->navigator.closed(notices[1][0].toInt(), true); // "See"
        // Polled because the shell may handle the answer only after closed() has returned.
        QTRY_COMPARE(shell.tab(), 0);
    }

    // Whatever way the partner leaves, the periodic work of their scope stops with the sign-in:
    // the next partner (waiting for approval, so no shell of theirs starts) never has the old
    // partner's proofs sent under their token, nor their own lists saved under the old key.
    void leavingStopsThePeriodicWorkOfTheOldPartner_data() {
        QTest::addColumn<bool>("refusedToken"); // else a sign-out, as the pending screen does
        QTest::newRow("signed out") << false;
        QTest::newRow("token refused by the service") << true;
    }
    void leavingStopsThePeriodicWorkOfTheOldPartner() {
        QFETCH(bool, refusedToken);
        startApp({entry(5, false)});
        HomeShell shell(*m_run->root);
        QVERIFY(m_server->refuseConnections(true));
        await(shell._start()); // no signal: the proof waits
        QVERIFY(m_server->refuseConnections(false));
        QVERIFY(m_run->jobs.running());
        QVERIFY(m_run->queue.autoRunning());

        if (refusedToken) {
            m_server->on("GET", jobsPath, ScriptedReply::json(401, QByteArray("{}")));
            m_server->on("GET", mePath, ScriptedReply::json(401, QByteArray("{}")));
            await(shell._refresh());
        } else {
            await(m_run->session.signOut());
        }
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);
        QVERIFY(!m_run->jobs.running());
        QVERIFY(!m_run->queue.autoRunning());

        m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"),
                     ScriptedReply::json(
                         200, jsonText("{'token':'ravi','me':{'id':18,'business':'shop','active':false}}")));
        m_server->on("GET", jobsPath, ScriptedReply::json(200, board("9")));
        m_server->on("POST", deliverPath(5),
                     ScriptedReply::json(403, QByteArray("{\"error\":\"Not your order\"}")));
        QCOMPARE(await(m_run->session.signIn(QStringLiteral("ravi's link"))), std::nullopt);
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);
        const QString asha =
            m_device->prefs->values.value(QStringLiteral("delivery.jobs.17@shop")).toString();
        m_server->clearRequests();
        m_device->clock->advance(std::chrono::seconds(60));
        QTest::qWait(100);
        QCOMPARE(m_server->requests("POST", deliverPath(5)).size(), 0);
        QCOMPARE(m_server->requests("GET", jobsPath).size(), 0);
        QCOMPARE(m_device->prefs->values.value(QStringLiteral("delivery.jobs.17@shop")).toString(), asha);
        QCOMPARE(m_run->queue.waiting(), 1); // Asha's proof waits for Asha
    }

    void theQueueButtonShowsTheQueue_data() {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("count");
        QTest::addColumn<QColor>("badge");
        QTest::addColumn<QString>("about"); // what a screen reader says of the badge
        QTest::newRow("empty") << QStringList() << false << 0 << QColor(0xFFFFB23F) << QString();
        QTest::newRow("one waiting") << QStringList{entry(5, false)} << true << 1 << QColor(0xFFFFB23F)
                                     << QStringLiteral("1");
        QTest::newRow("one refused") << QStringList{entry(5, true)} << true << 1 << QColor(0xFFFF4D6D)
                                     << QStringLiteral("1 · Refused — open it");
        QTest::newRow("waiting and refused") << QStringList{entry(5, false), entry(6, true)} << true << 2
                                             << QColor(0xFFFF4D6D) << QStringLiteral("2 · Refused — open it");
    }
    void theQueueButtonShowsTheQueue() {
        QFETCH(QStringList, queue);
        QFETCH(bool, shown);
        QFETCH(int, count);
        QFETCH(QColor, badge);
        QFETCH(QString, about);
        startApp(queue);
        HomeShell shell(*m_run->root);
        QCOMPARE(shell.showQueue(), shown);
        QCOMPARE(shell.queueCount(), count);
        QCOMPARE(shell.queueBadgeColor(), badge);
        QCOMPARE(shell.queueIcon(), QStringLiteral("cloud-upload"));
        QCOMPARE(shell.queueAbout(), about);
    }

    void theQueueButtonSaysHowItWent_data() {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("tried");
        // `tried` is the number of deliver requests that reached the server. It is 0 without a
        // signal because the connection is refused, and 0 for a refused entry because the button
        // does not send it again.
        QTest::newRow("sent") << QStringList{entry(5, false), entry(6, false)} << true
                              << QStringLiteral("Sent: 2") << 2;
        QTest::newRow("no signal") << QStringList{entry(5, false)} << false
                                   << QStringLiteral("Still offline — the deliveries are safe on this phone.")
                                   << 0;
        QTest::newRow("refused only")
            << QStringList{entry(5, true)} << true
            << QStringLiteral("The store refused a delivery — open it on the Jobs tab.") << 0;
    }
    void theQueueButtonSaysHowItWent() {
        QFETCH(QStringList, queue);
        QFETCH(bool, reachable);
        QFETCH(QString, notice);
        QFETCH(int, tried);
        startApp(queue);
        m_server->on("POST", deliverPath(5), ScriptedReply::json(200, QByteArray("{}")));
        m_server->on("POST", deliverPath(6), ScriptedReply::json(200, QByteArray("{}")));
        HomeShell shell(*m_run->root);
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        m_server->refuseConnections(!reachable);
        // Called without _start(), which would empty the queue first and leave the button nothing
        // to report.
        await(shell._sendQueue(shell.queueRefused()));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toInt(), 0); // an ordinary notice
        QCOMPARE(notices[0][1].toString(), notice);
        QCOMPARE(m_server->requests("POST", deliverPath(5)).size() +
                     m_server->requests("POST", deliverPath(6)).size(),
                 tried);
    }

    void theBackgroundStopsTheJobsTimersAndTheForegroundSendsAndRefreshesOnce() {
        startApp();
        HomeShell shell(*m_run->root);
        await(shell._start());
        // Added after the start, so the proof is not part of what the start sends. The reply is
        // scripted and the requests are cleared after that, so the counts below belong to the
        // return to the foreground.
        await(m_run->queue.add({}, 5, QStringLiteral("K5"), QStringLiteral("1234"), std::nullopt));
        m_server->on("POST", deliverPath(5), ScriptedReply::json(200, QByteArray("{}")));
        m_server->clearRequests();

        m_device->lifecycle->report(Lifecycle::State::Paused);
        QVERIFY(!m_run->jobs.running());
        QVERIFY(m_run->queue.autoRunning()); // proofs are still sent in the background

        m_device->lifecycle->report(Lifecycle::State::Resumed);
        QVERIFY(m_run->jobs.running());
        // Only the list request is polled for. Proofs go before lists, so once it has arrived the
        // deliver request must already be there.
        QTRY_COMPARE(m_server->requests("GET", jobsPath).size(), 1);
        QCOMPARE(m_server->requests("POST", deliverPath(5)).size(), 1);
        // Leaves time for a second refresh to show itself, for example one from the restarted
        // timers on top of the one for coming back.
        QTest::qWait(100);
        QCOMPARE(m_server->requests("GET", jobsPath).size(), 1);
        QVERIFY(m_run->queue.items().isEmpty());
    }

    void aRefusedTokenOnTheJobsListChecksTheSession_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("checked");
        // Only the statuses that can mean a refused token lead to a session check; a server error
        // says nothing about the sign-in and leaves the partner on the home screen.
        QTest::newRow("401") << 401 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("500") << 500 << false;
    }
    void aRefusedTokenOnTheJobsListChecksTheSession() {
        QFETCH(int, status);
        QFETCH(bool, checked);
        startApp();
        HomeShell shell(*m_run->root);
        // The start-up check has to arrive before the requests are cleared; arriving later, it
        // would be counted as the check made by the refresh.
        QVERIFY(m_server->waitForRequests(1)); // the start-up check, which stalls
        m_server->clearRequests();
        m_server->on("GET", mePath, ScriptedReply::json(401, QByteArray("{\"detail\":\"Signed out\"}")));
        m_server->on("GET", jobsPath, ScriptedReply::json(status, QByteArray("{}")));
        await(shell._refresh());
        QCOMPARE(m_server->requests("GET", mePath).size(), checked ? 1 : 0);
        // The login screen follows from the check's own 401, scripted above, not from the status
        // of the jobs list alone.
        QCOMPARE(m_run->root->screen(), checked ? DeliveryApp::Screen::Login : DeliveryApp::Screen::Home);
    }

    // A refresh the partner asked for ends with a word when it fails: the service's refusal, or
    // that it could not be reached (no signal, or a request that stalled until the inactivity
    // limit gave up); the lists that came need none. A background refresh stays quiet.
    void aRefreshAskedForEndsWithAWord_data() {
        QTest::addColumn<QString>("reply"); // "lists", "refused", "no signal", "stalled"
        QTest::addColumn<QString>("notice");
        const QString unreachable =
            QStringLiteral("Could not reach KALIVO — check your internet connection.");
        QTest::newRow("the lists came") << QStringLiteral("lists") << QString();
        QTest::newRow("the service fails")
            << QStringLiteral("refused") << QStringLiteral("Try again in a minute.");
        QTest::newRow("no signal") << QStringLiteral("no signal") << unreachable;
        QTest::newRow("a stalled request") << QStringLiteral("stalled") << unreachable;
    }
    void aRefreshAskedForEndsWithAWord() {
        QFETCH(QString, reply);
        QFETCH(QString, notice);
        startApp();
        HomeShell shell(*m_run->root);
        if (reply == QLatin1String("refused"))
            m_server->on("GET", jobsPath,
                         ScriptedReply::json(500, jsonText("{'error':'Try again in a minute.'}")));
        if (reply == QLatin1String("stalled")) {
            m_run->api.setInactivityLimit(std::chrono::milliseconds(200));
            m_server->on("GET", jobsPath, ScriptedReply::stall());
        }
        if (reply == QLatin1String("no signal"))
            QVERIFY(m_server->refuseConnections(true));
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        await(shell._refresh()); // in the background: nothing is said
        QCOMPARE(notices.size(), 0);
        await(shell._refreshAsked());
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(notices.first().at(1).toString(), notice);
    }

    void theBottomBarFollowsTheJobs() {
        startApp();
        HomeShell shell(*m_run->root);
        m_server->on("GET", jobsPath,
                     ScriptedReply::json(
                         200, jsonText("{'runs':[{'id':1},{'id':2}],'cash':{'amount':'250.5','orders':1}}")));
        QCOMPARE(shell.runsCount(), 0);
        QVERIFY(!shell.cashDot());
        // A screen reader says the badge and the dot after the tab's name.
        QCOMPARE(shell.jobsAbout(), QString());
        QCOMPARE(shell.moneyAbout(), QString());
        await(shell._refresh());
        QCOMPARE(shell.runsCount(), 2);
        QVERIFY(shell.cashDot());
        QCOMPARE(shell.jobsAbout(), QStringLiteral("Out for delivery (2)"));
        QCOMPARE(shell.moneyAbout(), QStringLiteral("Cash with you: ₹250.50"));
        QCOMPARE(shell.title(), QStringLiteral("shop"));
    }
};

QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
