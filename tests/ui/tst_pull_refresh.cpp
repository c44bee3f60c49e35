// Pulling a list down fetches it again, on every screen that has such a list, through the real
// views: also while the list has nothing to show yet (a first fetch that failed), where pulling
// is the partner's only way to try again. At a desk the same comes from F5, Ctrl+R and the
// mouse wheel rolled up at the top of the list.
#include "core/detach.h"
#include "main.h"
#include "screens/history_screen.h"
#include "screens/job_screen.h"
#include "screens/pickup_screen.h"
#include "screens/proof_sheets.h"
#include "support/app_fixture.h"
#include "support/requests_in_flight.h"
#include "support/scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

const QByteArray partner =
    jsonText("{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}");
const QByteArray waiting = jsonText("{'id':17,'business':'shop','name':'Asha','active':false}");
const QByteArray saved = jsonText("{'runs':[{'id':41,'order_no':'K-41','status':'dispatched','name':'Ravi'}],"
                                  "'pickups':[{'id':301,'name':'Anil','return_no':'R-301','count':1}]}");

} // namespace

class TestPullRefresh : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;

    // The start's fetches of the partner `me` are answered, with the saved lists, so nothing
    // else is left waiting.
    void answerTheStart(const QByteArray &me) {
        m_app->server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                          ScriptedReply::json(200, "{\"me\":" + me + "}"));
        m_app->server->on("GET", QStringLiteral("/api/v1/delivery/jobs"), ScriptedReply::json(200, saved));
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->server->setFallback(ScriptedReply::stall());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate(); // keyboard shortcuts go to the active window
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
    }

    void pullingFetchesAgain_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("tab");  // the home tab asked for, if any
        QTest::addColumn<QString>("page"); // the page pushed, if any
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("path");   // what pulling fetches
        QTest::addColumn<int>("firstReply"); // how the first fetch is answered: a status, 0 no answer
        QTest::newRow("jobs tab") << partner << QString() << QString() << QStringLiteral("jobs-list")
                                  << QStringLiteral("/api/v1/delivery/jobs") << 200;
        QTest::newRow("money tab") << partner << QStringLiteral("money") << QString()
                                   << QStringLiteral("money-list") << QStringLiteral("/api/v1/delivery/money")
                                   << 200;
        QTest::newRow("money tab after a failed first fetch")
            << partner << QStringLiteral("money") << QString() << QStringLiteral("money-list")
            << QStringLiteral("/api/v1/delivery/money") << 0;
        QTest::newRow("history") << partner << QString() << QStringLiteral("HistoryScreen")
                                 << QStringLiteral("history-list")
                                 << QStringLiteral("/api/v1/delivery/history") << 200;
        QTest::newRow("history after a failed first fetch")
            << partner << QString() << QStringLiteral("HistoryScreen") << QStringLiteral("history-list")
            << QStringLiteral("/api/v1/delivery/history") << 500;
        QTest::newRow("job page") << partner << QString() << QStringLiteral("JobScreen")
                                  << QStringLiteral("job-list") << QStringLiteral("/api/v1/delivery/jobs/41")
                                  << 200;
        QTest::newRow("pickup page") << partner << QString() << QStringLiteral("PickupScreen")
                                     << QStringLiteral("pickup-list")
                                     << QStringLiteral("/api/v1/delivery/pickups/301") << 200;
        QTest::newRow("pending screen") << waiting << QString() << QString() << QStringLiteral("pending-list")
                                        << QStringLiteral("/api/v1/delivery/me") << 200;
    }
    void pullingFetchesAgain() {
        QFETCH(QByteArray, me);
        QFETCH(QString, tab);
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, path);
        QFETCH(int, firstReply);
        ScriptedServer &server = *m_app->server;
        // Every fetch but the one under test is answered, so nothing else is left waiting.
        answerTheStart(me);
        if (firstReply)
            server.on("GET", path, ScriptedReply::json(firstReply, QByteArray("{}")));
        else
            server.on("GET", path, ScriptedReply::dropConnection());
        m_app->storeSignedIn(me);
        m_app->device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                            QString::fromUtf8(saved));
        AppRuntime *run = m_app->start(m_window.get());
        if (!tab.isEmpty())
            run->velk.velkOpenTab.set(tab);
        if (page == QLatin1String("HistoryScreen"))
            startDetached(run->navigator.push(page, new HistoryScreen(*run->root, run)), "test page");
        if (page == QLatin1String("JobScreen"))
            startDetached(run->navigator.push(page, new JobScreen(*run->root, 41, run)), "test page");
        if (page == QLatin1String("PickupScreen"))
            startDetached(run->navigator.push(page, new PickupScreen(*run->root, 301, run)), "test page");

        // The first fetch has been answered, whatever it said.
        QTRY_VERIFY(!server.requests("GET", path).isEmpty());
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(path));
        QQuickItem *pulled = nullptr;
        QTRY_VERIFY((pulled = testing::findItem(run->rootItem, list)) && pulled->isVisible());
        const qsizetype before = server.requests("GET", path).size();

        server.on("GET", path, ScriptedReply::json(200, QByteArray("{}")));
        QVERIFY(testing::pullDown(*m_window, pulled));
        QTRY_COMPARE(server.requests("GET", path).size(), before + 1);
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(path)); // the pull's fetch has ended

        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QTRY_COMPARE(server.requests("GET", path).size(), before + 2);
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(path));
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(server.requests("GET", path).size(), before + 3);
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(path));
        QVERIFY(testing::wheelUp(*m_window, pulled)); // a gesture of its own
        QTRY_COMPARE(server.requests("GET", path).size(), before + 4);
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(path));
        // One notch is a scroll, not yet a pull: nothing is asked for.
        QVERIFY(testing::wheelUp(*m_window, pulled, 1));
        QVERIFY(!testing::requestsInFlight(run->http).contains(path));
        QCOMPARE(server.requests("GET", path).size(), before + 4);
    }

    // F5 that gets no lists ends with a word on the screen: the service's refusal, or that it
    // could not be reached, also once a stalled request has given up.
    void aRefreshAskedForEndsWithAWord_data() {
        QTest::addColumn<QString>("page"); // the page pushed, if any
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reply"); // "refused", "no signal", "stalled"
        QTest::addColumn<QString>("notice");
        const QString jobs = QStringLiteral("/api/v1/delivery/jobs");
        const QString job = QStringLiteral("/api/v1/delivery/jobs/41");
        const QString unreachable =
            QStringLiteral("Could not reach KALIVO — check your internet connection.");
        const QString refusal = QStringLiteral("Try again in a minute.");
        QTest::newRow("jobs tab, the service fails")
            << QString() << jobs << QStringLiteral("refused") << refusal;
        QTest::newRow("jobs tab, no signal")
            << QString() << jobs << QStringLiteral("no signal") << unreachable;
        QTest::newRow("jobs tab, stalled") << QString() << jobs << QStringLiteral("stalled") << unreachable;
        QTest::newRow("job page, the service fails")
            << QStringLiteral("JobScreen") << job << QStringLiteral("refused") << refusal;
        QTest::newRow("job page, no signal")
            << QStringLiteral("JobScreen") << job << QStringLiteral("no signal") << unreachable;
    }
    void aRefreshAskedForEndsWithAWord() {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, reply);
        QFETCH(QString, notice);
        ScriptedServer &server = *m_app->server;
        answerTheStart(partner);
        server.on("GET", QStringLiteral("/api/v1/delivery/jobs/41"),
                  ScriptedReply::json(200, QByteArray("{}")));
        m_app->storeSignedIn(partner);
        m_app->device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                            QString::fromUtf8(saved));
        AppRuntime *run = m_app->start(m_window.get());
        JobScreen *job = nullptr;
        if (!page.isEmpty()) {
            job = new JobScreen(*run->root, 41, run);
            startDetached(run->navigator.push(page, job), "test page");
        }
        const QString list = page.isEmpty() ? QStringLiteral("jobs-list") : QStringLiteral("job-list");
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = testing::findItem(run->rootItem, list)) && shown->isVisible());
        // The start's own fetches have ended.
        QTRY_VERIFY(!server.requests("GET", path).isEmpty());
        QTRY_VERIFY(!run->jobs.offline() && run->jobs.loaded() && (!job || !job->loading()));
        QVERIFY(testing::findItem(run->rootItem, QStringLiteral("notice")) == nullptr ||
                !testing::findItem(run->rootItem, QStringLiteral("notice"))->isVisible());

        if (reply == QLatin1String("refused"))
            server.on("GET", path, ScriptedReply::json(500, jsonText("{'error':'Try again in a minute.'}")));
        if (reply == QLatin1String("stalled")) {
            run->api.setInactivityLimit(std::chrono::milliseconds(300));
            server.on("GET", path, ScriptedReply::stall());
        }
        if (reply == QLatin1String("no signal"))
            QVERIFY(server.refuseConnections(true));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = testing::findItem(run->rootItem, QStringLiteral("notice-text"))) &&
                    text->isVisible());
        QCOMPARE(text->property("text").toString(), notice);
    }

    // While a sheet or a dialog is open, F5 belongs to it: nothing behind it is fetched.
    void refreshKeysWaitWhileASheetIsOpen() {
        ScriptedServer &server = *m_app->server;
        answerTheStart(partner);
        m_app->storeSignedIn(partner);
        AppRuntime *run = m_app->start(m_window.get());
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = testing::findItem(run->rootItem, QStringLiteral("jobs-list"))) &&
                    list->isVisible());
        const QString jobs = QStringLiteral("/api/v1/delivery/jobs");
        QTRY_VERIFY(!server.requests("GET", jobs).isEmpty());
        QTRY_VERIFY(!testing::requestsInFlight(run->http).contains(jobs));
        const qsizetype before = server.requests("GET", jobs).size();
        auto asked = openFailDialog(*run->root);
        QTRY_VERIFY(testing::findItem(run->rootItem, QStringLiteral("fail-dialog")));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QVERIFY(!testing::requestsInFlight(run->http).contains(jobs));
        QCOMPARE(server.requests("GET", jobs).size(), before);
    }
};

QTEST_MAIN(TestPullRefresh)
#include "tst_pull_refresh.moc"
