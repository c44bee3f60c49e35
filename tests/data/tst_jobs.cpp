// The jobs store: the partner's lists from the service and from the device, new board jobs
// counted for the notice, the refresh and location timers, and the location fix itself.
#include "api/api.h"
#include "data/jobs.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;

// JSON values compared whole; a mismatch shows both as JSON text.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QVERIFY2((actual) == (expected), qPrintable(fromStd(Json(actual).dump()) + QStringLiteral(" != ") +      \
                                                fromStd(Json(expected).dump())))

namespace {

// The same two paths script the fake server's replies and pick out its recorded requests when a
// test counts them: GET for the jobs list, POST for the location ping.
const QString kJobs = QStringLiteral("/api/v1/delivery/jobs");
const QString kLocation = QStringLiteral("/api/v1/delivery/location");

// A reply that holds a board and nothing else: boardOf({1, 2}) gives
// {"board":[{"id":1},{"id":2}]}. The missing lists count as empty, so such a reply also clears
// runs shown before.
QByteArray boardOf(std::initializer_list<int> ids) {
    QByteArray board;
    // The comma goes in front of a record once the text has one already, so neither a leading nor
    // a trailing comma breaks the JSON.
    for (const int id : ids)
        board += (board.isEmpty() ? "" : ",") + QByteArray("{\"id\":") + QByteArray::number(id) + "}";
    return "{\"board\":[" + board + "]}";
}

// A record without an id shows up as -1, so it fails the comparison instead of silently dropping
// out of the list.
QList<qint64> idsOf(const QList<Json> &records) {
    QList<qint64> ids;
    for (const Json &record : records)
        ids << record.value("id", qint64(-1));
    return ids;
}

} // namespace

// Makes the enum known to Qt's meta-type system, which addColumn and QFETCH use to carry it
// through the rows of the location test.
Q_DECLARE_METATYPE(LocationPermission)

class TestJobs : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;
    // init() builds these anew for each test and cleanup() drops them, so no scripted reply, saved
    // record or running timer reaches the next test. The network manager above is shared by the
    // whole run.
    std::unique_ptr<ScriptedServer> m_server;
    // Keeps the fakes within reach after take() has filled m_platform: tests set the time, the
    // saved values and the fix here, while the store works through m_platform.
    std::unique_ptr<FakePlatform> m_device;
    Platform m_platform;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Jobs> m_jobs;

    // Good for one request. A test that refreshes twice has to script two replies, or set a
    // standing one with on().
    void reply(const QByteArray &json) { m_server->once("GET", kJobs, ScriptedReply::json(200, json)); }
    // Waits until the refresh is finished, so checks placed after it see the settled lists and the
    // saved record.
    void refreshWith(const QByteArray &json) {
        reply(json);
        await(m_jobs->refresh(*m_api));
    }
    // Reads the record from the fake preferences and not through the store. A scope without a
    // record gives an empty string, which the dropped-reply test depends on.
    QString saved(const QString &scope) const {
        return m_device->prefs->values.value(QStringLiteral("delivery.jobs.") + scope).toString();
    }

private Q_SLOTS:
    // The order matters: the server must be listening before its origin is handed to the Api, and
    // the platform must be filled before the store's constructor dereferences its members.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        QVERIFY(m_server->isListening());
        m_device = std::make_unique<FakePlatform>();
        m_platform = m_device->take();
        m_api = std::make_unique<Api>(m_http, m_server->origin());
        m_jobs = std::make_unique<Jobs>(*m_platform.prefs, *m_platform.clock, *m_platform.locator);
        // Tests start in this scope with nothing saved, so it is set while loaded() is still
        // false. Spies made later in a test do not count this load.
        await(m_jobs->load(QStringLiteral("17@shop")));
    }
    // The reverse of init(): the store goes before the Api and the platform objects it was given
    // to work with, and the server goes last.
    void cleanup() {
        m_jobs.reset();
        m_api.reset();
        m_platform = {};
        m_device.reset();
        m_server.reset();
    }

    void aNewStoreIsEmptyAndNotLoaded() {
        // A second store on which load() was not called, since init() has already given m_jobs a
        // scope.
        const Jobs jobs(*m_platform.prefs, *m_platform.clock, *m_platform.locator);
        QVERIFY(!jobs.loaded());
        QVERIFY(jobs.runs().isEmpty() && jobs.board().isEmpty());
        QCOMPARE_JSON(jobs.cash(), Json::parse(R"({"amount":0,"orders":0})"));
        QCOMPARE(jobs.newJobs(), 0);
        QCOMPARE(jobs.scope(), QString());
    }

    // Each partner sees their own saved lists, never the previous partner's.
    void loadShowsThatPartnersSavedLists() {
        // The two records fill different members, runs and cash here, waiting and pickups for the
        // other partner, so anything left over after the switch shows up in the checks.
        m_device->prefs->values.insert(
            QStringLiteral("delivery.jobs.17@shop"),
            QStringLiteral(R"({"runs":[{"id":1}],"cash":{"amount":250,"orders":2}})"));
        m_device->prefs->values.insert(QStringLiteral("delivery.jobs.18@shop"),
                                       QStringLiteral(R"({"waiting":[{"id":9}],"pickups":[{"id":4}]})"));
        QSignalSpy changed(m_jobs.get(), &Jobs::changed);

        // The scope is the same as in init(), yet the record was planted after that load, so this
        // one must read the preferences again.
        await(m_jobs->load(QStringLiteral("17@shop")));
        QVERIFY(m_jobs->loaded());
        QCOMPARE(idsOf(m_jobs->runs()), QList<qint64>{1});
        QCOMPARE(m_jobs->cash().value("amount", 0), 250);

        await(m_jobs->load(QStringLiteral("18@shop")));
        QCOMPARE(m_jobs->scope(), QStringLiteral("18@shop"));
        QVERIFY(m_jobs->runs().isEmpty());
        QCOMPARE(idsOf(m_jobs->waiting()), QList<qint64>{9});
        QCOMPARE(idsOf(m_jobs->pickups()), QList<qint64>{4});
        // The second record has no cash, so the 250 of the first partner must give way to the zero
        // pair.
        QCOMPARE_JSON(m_jobs->cash(), Json::parse(R"({"amount":0,"orders":0})"));

        await(m_jobs->load(QStringLiteral("19@shop"))); // nothing saved for this one
        // loaded() falls back to false: it says whether the current scope has lists, not whether
        // load() has run.
        QVERIFY(!m_jobs->loaded());
        QVERIFY(m_jobs->waiting().isEmpty() && m_jobs->pickups().isEmpty());
        // One signal for each of the three loads, including the one that found nothing.
        QCOMPARE(changed.count(), 3);
    }

    void aBrokenSavedRecordLeavesTheStoreEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{\"runs\":[");
        QTest::newRow("a list") << QStringLiteral("[{\"id\":1}]");
        // In this row and the next the run with id 1 is well formed. A store that kept the good
        // parts would show it and fail: a saved record is taken whole or not at all.
        QTest::newRow("a list holding a non-record") << QStringLiteral(R"({"runs":[{"id":1},5]})");
        QTest::newRow("a board id that is no number")
            << QStringLiteral(R"({"runs":[{"id":1}],"board":[{"id":"seven"}]})");
        QTest::newRow("a list that is a record") << QStringLiteral(R"({"codes":{"id":1}})");
    }
    void aBrokenSavedRecordLeavesTheStoreEmpty() {
        QFETCH(QString, stored);
        m_device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"), stored);
        await(m_jobs->load(QStringLiteral("17@shop")));
        QVERIFY(!m_jobs->loaded());
        QVERIFY(m_jobs->runs().isEmpty() && m_jobs->board().isEmpty() && m_jobs->codes().isEmpty());
    }

    void refreshTakesTheReplyAndSavesItWithItsTime() {
        // A fixed time makes the saved stamp exact: 09:15:30 UTC becomes
        // "2026-12-16T09:15:30.000Z", with milliseconds and the zone letter.
        m_device->clock->now = QDateTime(QDate(2026, 12, 16), QTime(9, 15, 30), Qt::UTC);
        QSignalSpy changed(m_jobs.get(), &Jobs::changed);
        // The null list is read as empty and the unknown member "extra" is tolerated. Neither
        // makes the reply unusable, unlike a list of the wrong type.
        refreshWith(
            R"({"runs":[{"id":1,"order_no":"KV-1"}],"waiting":null,"board":[{"id":5}],"codes":[{"code":"4821"}],"pickups":[{"id":3}],"cash":{"amount":99.5,"orders":1},"extra":true})");

        QVERIFY(m_jobs->loaded());
        QVERIFY(!m_jobs->offline());
        // Several lists, the cash and loaded() change together, but listeners hear of it once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE_JSON(m_jobs->runs().first(), Json::parse(R"({"id":1,"order_no":"KV-1"})"));
        QVERIFY(m_jobs->waiting().isEmpty());
        QCOMPARE(idsOf(m_jobs->board()), QList<qint64>{5});
        QCOMPARE(m_jobs->codes().size(), 1);
        QCOMPARE_JSON(m_jobs->cash(), Json::parse(R"({"amount":99.5,"orders":1})"));
        QCOMPARE(m_server->last().header("accept"), QByteArray("application/json"));

        // The reply as received, its members in their order, with the time of the fetch added.
        const Json stored = Json::parse(saved(QStringLiteral("17@shop")).toStdString());
        QCOMPARE_JSON(stored["_at"], Json("2026-12-16T09:15:30.000Z"));
        QCOMPARE(stored.value("extra", false), true);
        // Alphabetical members would put "_at" first, because the underscore sorts before
        // lowercase letters. The check therefore needs a JSON type that keeps insertion order, in
        // the store as well as here.
        QCOMPARE(stored.begin().key(), std::string("runs"));
        QCOMPARE((--stored.end()).key(), std::string("_at"));
    }

    void aReplyWithoutCashHasNone() {
        // Null cash, and cash that is text, both read as the zero pair, so a caller can take
        // amount and orders without checking first.
        refreshWith(R"({"runs":[{"id":1}],"cash":null})");
        QCOMPARE_JSON(m_jobs->cash(), Json::parse(R"({"amount":0,"orders":0})"));
        refreshWith(R"({"cash":"lots"})");
        QCOMPARE_JSON(m_jobs->cash(), Json::parse(R"({"amount":0,"orders":0})"));
    }

    // The first fresh reply only learns the board; later ones count the jobs never seen before.
    void newBoardJobsAreCountedOnce() {
        QSignalSpy announced(m_jobs.get(), &Jobs::newJobsChanged);
        refreshWith(boardOf({1, 2}));
        QCOMPARE(m_jobs->newJobs(), 0);
        refreshWith(boardOf({1, 2, 3}));
        QCOMPARE(m_jobs->newJobs(), 1);
        QCOMPARE(announced.count(), 1);
        // Job 3 leaves the board and comes back. Ids seen once stay remembered, so the count
        // remains 1; comparing with just the previous board would make it 2.
        refreshWith(boardOf({1, 2}));
        refreshWith(boardOf({1, 2, 3}));
        QCOMPARE(m_jobs->newJobs(), 1);
        // The count adds up across replies until it is set back: 1 for job 3, plus 2 for jobs 4
        // and 5, gives 3.
        refreshWith(boardOf({4, 5}));
        QCOMPARE(m_jobs->newJobs(), 3);

        // The home shell shows the notice and sets the count back through the property.
        QVERIFY(m_jobs->setProperty("newJobs", 0));
        QCOMPARE(m_jobs->newJobs(), 0);
        // The signals are for 0 to 1, 1 to 3 and 3 to 0. Refreshes that left the count alone sent
        // none.
        QCOMPARE(announced.count(), 3);
    }

    void theFirstFreshReplyAfterStartUpAnnouncesNothing() {
        m_device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                       QString::fromUtf8(boardOf({1})));
        await(m_jobs->load(QStringLiteral("17@shop")));
        refreshWith(boardOf({1, 2, 3})); // 2 and 3 are new to the saved record, yet quiet
        QCOMPARE(m_jobs->newJobs(), 0);
        // The quiet reply still taught the store jobs 1, 2 and 3, so just job 4 counts now.
        refreshWith(boardOf({1, 2, 3, 4}));
        QCOMPARE(m_jobs->newJobs(), 1);
    }

    void afterQuietNextOneReplyAnnouncesNothing() {
        refreshWith(boardOf({1}));
        // Lasts for one reply: jobs 2 to 6 are learned without being counted, and the reply after
        // that counts job 7 as usual.
        m_jobs->quietNext();
        refreshWith(boardOf({1, 2, 3, 4, 5, 6}));
        QCOMPARE(m_jobs->newJobs(), 0);
        refreshWith(boardOf({1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(m_jobs->newJobs(), 1);
    }

    void aRefusalChangesNothingAndReachesTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offlineBefore");
        QTest::newRow("401") << 401 << false;
        // A refusal is an answer from the service, yet it must not clear the offline mark; a
        // usable list is what clears it.
        QTest::newRow("401 while offline") << 401 << true;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("500") << 500 << false;
    }
    void aRefusalChangesNothingAndReachesTheCaller() {
        QFETCH(int, status);
        QFETCH(bool, offlineBefore);
        refreshWith(R"({"runs":[{"id":1}],"board":[{"id":2}]})");
        if (offlineBefore) {
            // A refused connection puts the store offline without throwing. Connections are
            // allowed again afterwards, so that the next refresh meets the scripted status and not
            // another lost connection.
            QVERIFY(m_server->refuseConnections(true));
            await(m_jobs->refresh(*m_api));
            QVERIFY(m_jobs->offline());
            QVERIFY(m_server->refuseConnections(false));
        }
        const QString before = saved(QStringLiteral("17@shop"));
        // Made after the setup, whose own refreshes also send changed; from here on the expected
        // count is zero.
        QSignalSpy changed(m_jobs.get(), &Jobs::changed);
        m_server->once("GET", kJobs, ScriptedReply::json(status, QByteArray(R"({"error":"Signed out"})")));
        try {
            await(m_jobs->refresh(*m_api));
            // Reached when nothing was thrown. QFAIL records the failure and leaves the function,
            // so the checks below run just after a caught refusal.
            QFAIL("the refusal should reach the caller");
        } catch (const ApiException &e) {
            QCOMPARE(e.status, status);
        }
        QCOMPARE(m_jobs->offline(), offlineBefore);
        QCOMPARE(idsOf(m_jobs->runs()), QList<qint64>{1});
        QCOMPARE(idsOf(m_jobs->board()), QList<qint64>{2});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(saved(QStringLiteral("17@shop")), before);
    }

    // No answer, or an answer that is not a jobs list: the saved lists stay and `offline` says so.
    void withoutAUsableReplyTheStoreGoesOffline_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no network") << QByteArray() << true;
        QTest::newRow("a list holding a non-record")
            << QByteArray(R"({"runs":[{"id":8}],"board":[{"id":3},"x"]})") << false;
        QTest::newRow("a board id that is no number")
            << QByteArray(R"({"runs":[{"id":8}],"board":[{"id":"3a"}]})") << false;
        // A captive Wi-Fi portal answers every request with its own page and status 200.
        QTest::newRow("a portal's page")
            << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>") << false;
        QTest::newRow("a JSON list") << QByteArray(R"([{"runs":[]}])") << false;
        QTest::newRow("an empty body") << QByteArray() << false;
        QTest::newRow("a board id missing") << QByteArray(R"({"board":[{"no":3}]})") << false;
        QTest::newRow("a list that is a number") << QByteArray(R"({"pickups":4})") << false;
        QTest::newRow("larger than any of the service's")
            << QByteArray(R"({"runs":[{"id":9,"notes":")" + QByteArray(Api::maxReplyBytes, 'x') + R"("}]})")
            << false;
    }
    void withoutAUsableReplyTheStoreGoesOffline() {
        QFETCH(QByteArray, body);
        QFETCH(bool, refuse);
        refreshWith(R"({"runs":[{"id":1}],"board":[{"id":2}]})");
        const QString before = saved(QStringLiteral("17@shop"));
        QSignalSpy changed(m_jobs.get(), &Jobs::changed);
        if (refuse)
            QVERIFY(m_server->refuseConnections(true));
        else
            reply(body);

        await(m_jobs->refresh(*m_api)); // nothing thrown
        QVERIFY(m_jobs->offline());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(idsOf(m_jobs->runs()), QList<qint64>{1}); // whole or not at all
        QCOMPARE(idsOf(m_jobs->board()), QList<qint64>{2});
        QCOMPARE(saved(QStringLiteral("17@shop")), before);

        QVERIFY(m_server->refuseConnections(false));
        refreshWith(boardOf({2}));
        QVERIFY(!m_jobs->offline());
    }

    // A reply that arrives after the store moved to another partner is not shown or saved for them.
    void aReplyForThePreviousPartnerIsDropped() {
        // The reply is held back so that the switch to the other partner happens while the request
        // is still under way.
        m_server->once("GET", kJobs,
                       ScriptedReply::json(200, QByteArray(R"({"runs":[{"id":1}]})")).after(200));
        auto pending = m_jobs->refresh(*m_api);
        // Makes sure the request has left under the first partner's scope. Loading before that
        // would not test a late reply.
        QVERIFY(m_server->waitForRequests(1));
        await(m_jobs->load(QStringLiteral("18@shop")));
        // The late reply must have been handled before the checks, or empty lists would prove
        // nothing. The task is moved because it cannot be copied.
        await(std::move(pending));
        QVERIFY(m_jobs->runs().isEmpty());
        QVERIFY(!m_jobs->loaded());
        QVERIFY(saved(QStringLiteral("18@shop")).isEmpty());
        // The reply is not saved under the scope it was asked for either; it is dropped
        // altogether.
        QVERIFY(saved(QStringLiteral("17@shop")).isEmpty());
    }

    void byIdSearchesRunsWaitingAndBoard_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("found"); // the order_no, empty when nothing is found
        QTest::newRow("run") << qint64(1) << QStringLiteral("run");
        QTest::newRow("waiting") << qint64(2) << QStringLiteral("waiting");
        QTest::newRow("board") << qint64(3) << QStringLiteral("board");
        // The service sends 4.0, which JSON parses as a floating-point number, and it must still
        // match the integer 4.
        QTest::newRow("a real id taken as an integer") << qint64(4) << QStringLiteral("real");
        QTest::newRow("codes are not searched") << qint64(5) << QString();
        QTest::newRow("pickups are not searched") << qint64(6) << QString();
        // Id 7 stands in both the runs and the board with different order numbers. Runs are
        // searched first, so "first" is the answer.
        QTest::newRow("the first list wins") << qint64(7) << QStringLiteral("first");
        QTest::newRow("an id sent as text") << qint64(8) << QStringLiteral("text");
        QTest::newRow("unknown") << qint64(99) << QString();
    }
    void byIdSearchesRunsWaitingAndBoard() {
        QFETCH(qint64, id);
        QFETCH(QString, found);
        // The waiting record with id "x" must neither spoil the reply nor stop the search. The
        // rule on ids is stricter for the board, where a non-numeric or missing id makes the whole
        // reply unusable.
        refreshWith(
            R"({"runs":[{"id":1,"order_no":"run"},{"id":4.0,"order_no":"real"},{"id":7,"order_no":"first"},{"id":"8","order_no":"text"}],)"
            R"("waiting":[{"id":2,"order_no":"waiting"},{"id":"x"}],"board":[{"id":3,"order_no":"board"},{"id":7,"order_no":"second"}],)"
            R"("codes":[{"id":5}],"pickups":[{"id":6}]})");
        const auto record = m_jobs->byId(id);
        QCOMPARE(record ? fromStd(record->value("order_no", "")) : QString(), found);
    }

    void startRefreshesEvery30sAndPingsEvery60s() {
        // Standing replies, because the timers ask more than once. The run in the list matters
        // too: without work in hand no ping would be sent at 60 s.
        m_server->on("GET", kJobs, ScriptedReply::json(200, QByteArray(R"({"runs":[{"id":1}]})")));
        m_server->on("POST", kLocation, ScriptedReply::json(200, QByteArray("{}")));
        m_jobs->start(*m_api);
        QCOMPARE(m_device->clock->runningTimers(), 2);
        m_device->clock->advance(29s);
        // The fake clock jumps without letting the network run, so a short real wait gives a stray
        // request time to arrive before none are counted.
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0); // neither fires at once

        m_device->clock->advance(1s);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests("GET", kJobs).size(), 1);
        // A request that reached the server does not mean its reply has been taken in. The run has
        // to be in the store before the clock reaches 60 s, or the ping would be left out.
        QTRY_VERIFY(m_jobs->loaded());

        m_device->clock->advance(30s); // 60 s: a refresh and a ping
        // The number is the total so far: the fetch at 30 s, then the fetch and the ping at 60 s.
        QVERIFY(m_server->waitForRequests(3));
        QCOMPARE(m_server->requests("GET", kJobs).size(), 2);
        QCOMPARE(m_server->requests("POST", kLocation).size(), 1);
    }

    void startingAgainNeverDoublesTheTimers() {
        m_server->on("GET", kJobs, ScriptedReply::json(200, QByteArray("{}")));
        m_jobs->start(*m_api);
        m_device->clock->advance(20s);
        m_jobs->start(*m_api); // back from the background: the period starts over
        m_jobs->start(*m_api);
        QCOMPARE(m_device->clock->runningTimers(), 2);
        // 49 s after the first start but 29 s after the last. A timer left from the first start
        // would have fired at 30 s and shown up as a request.
        m_device->clock->advance(29s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
        m_device->clock->advance(1s);
        QVERIFY(m_server->waitForRequests(1));
        QTest::qWait(50);
        // Two leftover refresh timers would have fired together and made this 2.
        QCOMPARE(m_server->count(), 1);

        m_jobs->stop();
        QCOMPARE(m_device->clock->runningTimers(), 0);
        // Long enough for four refreshes and two pings, had a timer survived stop().
        m_device->clock->advance(120s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 1);
    }

    // The timers work for the partner they were started for: under another sign-in a tick neither
    // fetches another partner's lists into this scope nor pings.
    void theTimersDoNothingUnderAnotherPartnersSignIn() {
        m_api->setToken(QStringLiteral("asha"));
        // Gives the partner work in hand, so an absent ping is due to the changed sign-in and not
        // to empty lists.
        refreshWith(R"({"runs":[{"id":1}]})");
        m_server->on("GET", kJobs, ScriptedReply::json(200, QByteArray(R"({"runs":[{"id":2}]})")));
        m_server->on("POST", kLocation, ScriptedReply::json(200, QByteArray("{}")));
        m_server->clearRequests();
        m_jobs->start(*m_api);
        // Just the token changes; the store's scope stays at the first partner. That is the moment
        // when a tick could fetch one partner's lists into the other's scope.
        m_api->setToken(QStringLiteral("ravi"));
        // Covers two refresh ticks and one ping tick.
        m_device->clock->advance(60s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
        QCOMPARE(idsOf(m_jobs->runs()), QList<qint64>{1});
    }

    void theTimerIgnoresRefusals() {
        // The standing answer is a refusal, but the one-time reply scripted by refreshWith is
        // served first. The store thus has a run before the timer meets the 401.
        m_server->on("GET", kJobs, ScriptedReply::json(401, QByteArray("{}")));
        refreshWith(R"({"runs":[{"id":1}]})");
        m_jobs->start(*m_api);
        m_device->clock->advance(30s);
        // One request from refreshWith and one from the tick. A tick has no caller to catch the
        // refusal, so the exception must end inside the timer's own work.
        QVERIFY(m_server->waitForRequests(2));
        QTest::qWait(50);
        QCOMPARE(idsOf(m_jobs->runs()), QList<qint64>{1});
        QVERIFY(!m_jobs->offline());
    }

    // Only work in hand makes a ping: runs, waiting jobs or pickups; never the board or codes.
    void sendLocationOnlyWhileCarryingWork_data() {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<bool>("sent");
        QTest::newRow("nothing") << QByteArray("{}") << false;
        QTest::newRow("only board jobs") << QByteArray(R"({"board":[{"id":1}]})") << false;
        QTest::newRow("only codes") << QByteArray(R"({"codes":[{"code":"1"}]})") << false;
        QTest::newRow("a run") << QByteArray(R"({"runs":[{"id":1}]})") << true;
        QTest::newRow("a waiting job") << QByteArray(R"({"waiting":[{"id":1}]})") << true;
        QTest::newRow("a pickup") << QByteArray(R"({"pickups":[{"id":1}]})") << true;
    }
    void sendLocationOnlyWhileCarryingWork() {
        QFETCH(QByteArray, lists);
        QFETCH(bool, sent);
        m_server->on("POST", kLocation, ScriptedReply::json(200, QByteArray("{}")));
        refreshWith(lists);
        // Forgets the fetch just made, so the count below is of pings alone.
        m_server->clearRequests();
        m_device->locator->fix = LocationFix::at(12.5, 77.25, 9);
        await(m_jobs->sendLocation(*m_api));
        QCOMPARE(m_server->count(), sent ? 1 : 0);
        // Without work in hand the device is not even asked for a fix, which goes further than
        // leaving out the request.
        QCOMPARE(m_device->locator->requests.size(), sent ? 1 : 0);
        if (sent) // lat and lng as numbers; the accuracy stays here
            QCOMPARE(m_server->last().body, QByteArray(R"({"lat":12.5,"lng":77.25})"));
    }

    void noFixSendsNothingAndFailuresAreSwallowed() {
        // With a run in hand, the empty fix is the one reason left for sending nothing.
        refreshWith(R"({"runs":[{"id":1}]})");
        m_server->clearRequests();
        m_device->locator->fix = LocationFix{};
        await(m_jobs->sendLocation(*m_api));
        QCOMPARE(m_server->count(), 0);

        m_device->locator->fix = LocationFix::at(1, 2, 3);
        QVERIFY(m_server->refuseConnections(true));
        await(m_jobs->sendLocation(*m_api)); // nothing thrown
        m_server->refuseConnections(false);
        m_server->on("POST", kLocation, ScriptedReply::json(500, QByteArray("{}")));
        await(m_jobs->sendLocation(*m_api));
        // The refused connection left no request to count, so the 1 is the ping answered with 500.
        // Both failures end inside sendLocation.
        QCOMPARE(m_server->count(), 1);
    }

    void locateCanBeReplaced() {
        refreshWith(R"({"runs":[{"id":1}]})");
        m_server->clearRequests();
        // The lambda captures nothing. Captures of a coroutine lambda live in the lambda object
        // and not in the coroutine, so they would have to outlive the wait.
        m_jobs->setLocate([]() -> QCoro::Task<LocationFix> { co_return LocationFix::at(-33.5, 151.25, 4); });
        await(m_jobs->sendLocation(*m_api));
        QCOMPARE(m_server->last().body, QByteArray(R"({"lat":-33.5,"lng":151.25})"));
        // The replacement is used instead of the device's location service, not in addition to it.
        QCOMPARE(m_device->locator->requests.size(), 0);
    }

    // The device's location service: switched off, denied (asked once), denied for good, no fix in
    // time; each gives an empty fix.
    void gpsTakesOneFixWhenAllowed_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<LocationPermission>("state");
        QTest::addColumn<LocationPermission>("afterAsking");
        QTest::addColumn<bool>("fixComes");
        // How many times the permission prompt may appear: once when the state is Denied,
        // otherwise not at all.
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("gotFix");
        using P = LocationPermission;
        QTest::newRow("allowed") << true << P::Granted << P::Granted << true << 0 << true;
        QTest::newRow("switched off") << false << P::Granted << P::Granted << true << 0 << false;
        QTest::newRow("denied, allowed when asked") << true << P::Denied << P::Granted << true << 1 << true;
        QTest::newRow("denied, denied when asked") << true << P::Denied << P::Denied << true << 1 << false;
        QTest::newRow("denied, denied for good when asked")
            << true << P::Denied << P::DeniedForever << true << 1 << false;
        // The prompt would be granted if it were shown, so a store that asked here would get a fix
        // and fail on both the count and the result.
        QTest::newRow("denied for good: not asked")
            << true << P::DeniedForever << P::Granted << true << 0 << false;
        QTest::newRow("no fix within the limit") << true << P::Granted << P::Granted << false << 0 << false;
    }
    void gpsTakesOneFixWhenAllowed() {
        QFETCH(bool, enabled);
        QFETCH(LocationPermission, state);
        QFETCH(LocationPermission, afterAsking);
        QFETCH(bool, fixComes);
        QFETCH(int, asked);
        QFETCH(bool, gotFix);
        FakeLocator &locator = *m_device->locator;
        locator.enabled = enabled;
        locator.state = state;
        locator.afterAsking = afterAsking;
        locator.fix = fixComes ? LocationFix::at(12.9, 77.6, 5) : LocationFix{};
        // Called with empty lists: locate() does not look for work in hand, which is a condition
        // of sendLocation().
        const LocationFix fix = await(m_jobs->locate());
        QCOMPARE(locator.asked, asked);
        QCOMPARE(!fix.empty(), gotFix);
        if (gotFix) {
            QCOMPARE(fix.lat, 12.9);
            QCOMPARE(fix.lng, 77.6);
            QCOMPARE(fix.acc, 5.0);
        }
        // The list is empty when locating gives up before asking for a fix, as with the service
        // switched off. Rows that get further must pass a limit of 15 s.
        if (!locator.requests.isEmpty())
            QCOMPARE(locator.requests.first(), std::chrono::milliseconds(15s));
    }
};

// Runs the tests with a core application: its event loop is enough for the network and the
// coroutines, and no display is needed.
QTEST_GUILESS_MAIN(TestJobs)
#include "tst_jobs.moc"
