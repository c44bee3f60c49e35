// The jobs tab's controller on a fake device: which blocks show and what they say, going
// online or offline, and accepting board jobs.
#include "main.h"
#include "screens/jobs_screen.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
// Lets the JSON below be written without escapes: {'id':1} becomes {"id":1}. Every single quote is
// replaced, so a text with an apostrophe in it would break the JSON.
QByteArray jsonText(const char *singleQuoted) {
    return QByteArray(singleQuoted).replace('\'', '"');
}
// A task that finishes at once, for the refresh callback: the screen can await it without any
// request being sent.
QCoro::Task<> done() {
    co_return;
}
const QString onlinePath = QStringLiteral("/api/v1/delivery/online");
QString acceptPath(int id) {
    return QStringLiteral("/api/v1/delivery/jobs/%1/accept").arg(id);
}
// Differs from partnerOnline only in the online flag, so a difference between their results comes
// from that flag.
const char *partnerOffline =
    "{'id':17,'business':'shop','name':'Asha','partner':true,'online':false,'active':true}";
const char *partnerOnline =
    "{'id':17,'business':'shop','name':'Asha','partner':true,'online':true,'active':true}";
// Has neither a partner nor an online field; the rows below expect no switch and no board for this
// profile.
const char *rider = "{'id':17,'business':'shop','name':'Asha','active':true}";
// Fills every block, with gaps on purpose: run 2 has an empty name and no address, order 5 has no
// fee and job 11 has no area, km or cash. Run 1 gives its amount as text and job 10 as a number. A
// quote may end one literal and its word start the next, because adjacent literals are joined
// before jsonText() sees them.
const char *everything =
    "{'cash':{'amount':1250,'orders':2},"
    "'codes':[{'id':7,'kind':'pickup','code':'4821','order_no':'K-101'},{'id':8,'kind':'cash','code':'9913','"
    "amount':1250},"
    "{'id':9,'kind':'swap','code':'1111','order_no':'K-9'}],"
    "'runs':[{'id':1,'name':'Ravi','order_no':'K-1','address':'12 MG Road','cod':true,'collect':'349.5'},"
    "{'id':2,'name':'','order_no':'K-2','area':'Indiranagar','otp_sent':true},"
    "{'id':3,'name':'Meena','order_no':'K-3','address':'5 Park St','otp_sent':true}],"
    "'waiting':[{'id':4,'order_no':'K-4','area':'Koramangala','fee':45},{'id':5,'order_no':'K-5','area':'HSR'"
    "}],"
    "'pickups':[{'id':6,'return_no':'R-6','count':2,'address':'9 Lake Rd'}],"
    "'board':[{'id':10,'area':'Whitefield','order_no':'K-10','count':3,'km':4.2,'cod':true,'collect':500,'"
    "fee':60},"
    "{'id':11,'area':'','order_no':'K-11','count':1,'fee':35}]}";
} // namespace

class TestJobsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    AppRuntime *m_run = nullptr;
    // Counts the calls of the refresh callback given to the screen. Qt Test runs all tests on one
    // object, so init() has to set it back to zero.
    int m_refreshes = 0;

    // A partner with `me`, the saved lists `cached` (none when null) and, when given, a queue.
    void startApp(const char *me, const char *cached = nullptr, const QString &queue = {}) {
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(jsonText(me)));
        // Null leaves the key out altogether, which is not the same as saving "{}": without saved
        // lists the tab shows "loading", with empty ones it shows "empty". The key's 17@shop has
        // to match the id and business in `me`.
        if (cached)
            m_device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                           QString::fromUtf8(jsonText(cached)));
        // The queue is stored as given, without jsonText(), so callers write it with real double
        // quotes.
        if (!queue.isEmpty())
            m_device->prefs->values.insert(QStringLiteral("delivery.pod.17@shop"), queue);
        // The leading :: is needed because this method hides the global function of the same name.
        // No window is passed, since these tests look at rows and not at views.
        auto started = ::startApp(m_device->take(), *m_engine, nullptr, m_server->origin());
        m_run = await(std::move(started));
        delete m_run->rootItem; // the screen under test is the only one
        // Cleared so that the runtime is not left pointing at the deleted item.
        m_run->rootItem = nullptr;
    }
    // Needs startApp() first, as it uses m_run. The screen refers to the runtime, so it must be
    // gone before cleanup(); the tests keep it in a local variable, which sees to that.
    std::unique_ptr<JobsScreen> screen() {
        return std::make_unique<JobsScreen>(*m_run->root, [this] {
            ++m_refreshes;
            return done();
        });
    }
    // Keeps the order of the rows, so one string comparison checks which rows there are and where
    // they stand, for example "a,x,y,c".
    static QString keys(const QList<JobsRow> &rows) {
        QStringList out;
        for (const JobsRow &row : rows)
            out << row.key;
        return out.join(QLatin1Char(','));
    }
    // Builds the rows anew on each call, so it reads the state of that moment. An unknown key
    // gives an empty map and then empty texts: where an empty text is expected, a mistyped key
    // would pass too.
    static QVariantMap fields(const JobsScreen &s, const QString &key) {
        const QList<JobsRow> rows = s.build();
        for (const JobsRow &row : rows) {
            if (row.key == key)
                return row.fields;
        }
        return {};
    }
    // Gives each chip as text and colour, such as "Paid/#2bf0a0", in the order shown. HexRgb
    // leaves out the alpha channel.
    static QStringList chips(const QVariantMap &run) {
        QStringList out;
        for (const QVariant &chip : run.value(QStringLiteral("chips")).toList())
            out << chip.toMap().value(QStringLiteral("text")).toString() + QLatin1Char('/') +
                       chip.toMap().value(QStringLiteral("color")).value<QColor>().name(QColor::HexRgb);
        return out;
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::stall()); // start-up checks stay out of the way
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_refreshes = 0;
    }
    void cleanup() {
        // The engine goes before the device and server, so what the app was started with is still
        // there while it is torn down.
        m_engine.reset();
        m_device.reset();
        m_server.reset();
    }

    void theBlocksShowInOrderWhenTheirConditionHolds_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QByteArray>("cached");
        QTest::addColumn<bool>("noSignal");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("empty");
        const QString goOnline = QStringLiteral("Go online to see and take jobs.");
        const QString nothing = QStringLiteral("No deliveries right now.");
        QTest::newRow("everything")
            << QByteArray(partnerOnline) << QByteArray(everything) << false
            << QStringLiteral("online,cash-banner,head-codes,code-7,code-8,code-9,head-runs,run-1,"
                              "run-2,run-3,head-waiting,wait-4,wait-5,head-pickups,pickup-6,"
                              "head-board,job-10,job-11")
            << QString();
        QTest::newRow("offline partner, nothing to do")
            << QByteArray(partnerOffline) << QByteArray("{}") << false << QStringLiteral("online,empty")
            << goOnline;
        QTest::newRow("online partner, nothing to do") << QByteArray(partnerOnline) << QByteArray("{}")
                                                       << false << QStringLiteral("online,empty") << nothing;
        // The board a rider never sees does not count either: the tab says there is nothing to do.
        QTest::newRow("rider never sees the switch or the board")
            << QByteArray(rider) << QByteArray("{'board':[{'id':10,'fee':5}]}") << false
            << QStringLiteral("empty") << nothing;
        // Ids as text are read like numbers; rows without one never share a key.
        QTest::newRow("ids as text, and none at all")
            << QByteArray(rider)
            << QByteArray("{'runs':[{'id':'12'},{'name':'A'},{'name':'B'}],'waiting':[{},{}],"
                          "'pickups':[{'id':' 6 '},{}],'codes':[{'code':'1'},{'code':'2'}]}")
            << false
            << QStringLiteral(
                   "head-codes,code-at-0,code-at-1,head-runs,run-12,run-at-1,run-at-2,head-waiting,"
                   "wait-at-0,wait-at-1,head-pickups,pickup-6,pickup-at-1")
            << QString();
        QTest::newRow("rider with nothing to do")
            << QByteArray(rider) << QByteArray("{}") << false << QStringLiteral("empty") << nothing;
        QTest::newRow("codes alone") << QByteArray(partnerOnline)
                                     << QByteArray("{'codes':[{'id':7,'kind':'pickup','code':'1'}]}") << false
                                     << QStringLiteral("online,head-codes,code-7,empty") << nothing;
        QTest::newRow("no cash") << QByteArray(rider) << QByteArray("{'cash':{'amount':0,'orders':0}}")
                                 << false << QStringLiteral("empty") << nothing;
        QTest::newRow("negative cash") << QByteArray(rider) << QByteArray("{'cash':{'amount':-5,'orders':1}}")
                                       << false << QStringLiteral("empty") << nothing;
        QTest::newRow("saved lists, no signal")
            << QByteArray(rider) << QByteArray("{'runs':[{'id':1}]}") << true
            << QStringLiteral("offline-banner,head-runs,run-1") << QString();
        QTest::newRow("nothing saved, no signal") << QByteArray(rider) << QByteArray() << true
                                                  << QStringLiteral("offline-banner,loading") << QString();
    }
    void theBlocksShowInOrderWhenTheirConditionHolds() {
        QFETCH(QByteArray, me);
        QFETCH(QByteArray, cached);
        QFETCH(bool, noSignal);
        QFETCH(QString, keys);
        QFETCH(QString, empty);
        startApp(me.constData(), cached.isEmpty() ? nullptr : cached.constData());
        if (noSignal) {
            m_server->refuseConnections(true);
            await(m_run->jobs.refresh(m_run->api));
        }
        auto s = screen();
        QAbstractItemModelTester tester(s->rows());
        QCOMPARE(TestJobsScreen::keys(s->build()), keys);
        QCOMPARE(TestJobsScreen::keys(s->rows()->rows()), keys); // the model follows the stores
        if (!empty.isEmpty())
            QCOMPARE(fields(*s, QStringLiteral("empty")).value(QStringLiteral("text")).toString(), empty);
    }

    // One start covers all cards because the checks below only read. The queue entries name their
    // run by oid, and their error decides what the card says.
    void theCardsSayWhatTheRecordsHold() {
        // Run 3 has a refused proof although its code was sent; run 2 has one waiting to be sent.
        startApp(partnerOnline, everything,
                 QStringLiteral("[{\"uid\":\"1-3\",\"oid\":3,\"error\":\"Wrong "
                                "code\"},{\"uid\":\"1-2\",\"oid\":2,\"error\":null}]"));
        auto s = screen();
        // The number is the length of the runs list. The heading of the codes, checked next, has
        // none.
        QCOMPARE(fields(*s, QStringLiteral("head-runs")).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Out for delivery (3)"));
        QCOMPARE(fields(*s, QStringLiteral("head-codes")).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Codes for the store"));
        QCOMPARE(fields(*s, QStringLiteral("online")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("You are online"));
        const QVariantMap cash = fields(*s, QStringLiteral("cash-banner"));
        // Whole amounts are written without decimals and with a thousands separator: 1250 gives
        // ₹1,250. Compare run 1 below, where 349.5 gives ₹349.50.
        QCOMPARE(cash.value(QStringLiteral("title")).toString(), QStringLiteral("Cash with you: ₹1,250"));
        QCOMPARE(cash.value(QStringLiteral("subtitle")).toString(),
                 QStringLiteral("2 cash orders — hand the cash back to the store."));

        // Cash is still to be collected, so the chip names the amount in place of "Paid", even
        // though the record holds it as the text '349.5'.
        QCOMPARE(chips(fields(*s, QStringLiteral("run-1"))),
                 QStringList{QStringLiteral("Collect ₹349.50/#ffb23f")});
        // Run 2 has no cod field, hence "Paid". Its queue entry has a null error: the proof is
        // still waiting to be sent.
        QCOMPARE(chips(fields(*s, QStringLiteral("run-2"))),
                 QStringList({QStringLiteral("Paid/#2bf0a0"),
                              QStringLiteral("Delivered — waiting to send/#22d3ee")}));
        // The entry for run 3 has an error text, which turns "waiting" into "Refused". The error
        // itself is not on the card; the chip asks the partner to open it.
        QCOMPARE(chips(fields(*s, QStringLiteral("run-3"))),
                 QStringList({QStringLiteral("Paid/#2bf0a0"), QStringLiteral("Refused — open it/#ff4d6d")}));
        // With an empty name the card is titled by the order number, and with no address the area
        // stands below it, so neither line is blank.
        QCOMPARE(fields(*s, QStringLiteral("run-2")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("K-2"));
        QCOMPARE(fields(*s, QStringLiteral("run-2")).value(QStringLiteral("subtitle")).toString(),
                 QStringLiteral("Indiranagar"));

        // Despite its name it reads a text field of any row, and the checks below use it for
        // orders, pickups and board jobs too.
        const auto code = [&](const char *key, const char *field) {
            return fields(*s, QLatin1String(key)).value(QLatin1String(field)).toString();
        };
        QCOMPARE(code("code-7", "title"),
                 QStringLiteral("Pickup code — give it to the store when you take the goods"));
        QCOMPARE(code("code-7", "subtitle"), QStringLiteral("K-101"));
        QCOMPARE(code("code-8", "title"),
                 QStringLiteral("Cash hand-back code — give it when you hand over the cash"));
        // This code belongs to a sum and not to an order: its record has an amount and no
        // order_no.
        QCOMPARE(code("code-8", "subtitle"), QStringLiteral("₹1,250"));
        QCOMPARE(code("code-9", "title"),
                 QStringLiteral("Goods return code — give it when you hand back the goods"));
        // Number and area are joined by a dot. Job 11 below has an empty area, and its title is
        // the number alone, with no dot left over.
        QCOMPARE(code("wait-4", "title"), QStringLiteral("K-4 · Koramangala"));
        QCOMPARE(code("wait-4", "fee"), QStringLiteral("₹45"));
        QCOMPARE(code("wait-5", "fee"), QString()); // no fee, no amount
        QCOMPARE(code("pickup-6", "title"), QStringLiteral("R-6"));
        // The line break is part of the text: number and count on the first line, address on the
        // second.
        QCOMPARE(code("pickup-6", "subtitle"), QStringLiteral("R-6 · 2 items\n9 Lake Rd"));
        QCOMPARE(code("job-10", "facts"), QStringLiteral("3 items · 4.2 km · collect ₹500"));
        QCOMPARE(code("job-10", "fee"), QStringLiteral("₹60"));
        QCOMPARE(code("job-11", "title"), QStringLiteral("K-11"));
        // Job 11 has neither km nor cash, so those parts and their separators are left out.
        QCOMPARE(code("job-11", "facts"), QStringLiteral("1 items"));
    }

    // A card that opens a page is one button to a screen reader: what it shows, joined, as its
    // name (without saying a part twice), and the line under its title as its description. The
    // job an "Accept" takes is said with the button.
    void theCardsReadAsOneSayWhatTheyShow_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("spokenMore");
        QTest::newRow("run, cash on delivery")
            << QStringLiteral("run-1") << QStringLiteral("K-1, Ravi, Collect ₹349.50")
            << QStringLiteral("12 MG Road");
        QTest::newRow("run without a name: the order number once")
            << QStringLiteral("run-2") << QStringLiteral("K-2, Paid, Code sent")
            << QStringLiteral("Indiranagar");
        QTest::newRow("order at the store, with its fee")
            << QStringLiteral("wait-4") << QStringLiteral("K-4 · Koramangala, ₹45")
            << QStringLiteral("Go to the store — they hand it over and ask for your pickup code.");
        QTest::newRow("order at the store without a fee")
            << QStringLiteral("wait-5") << QStringLiteral("K-5 · HSR")
            << QStringLiteral("Go to the store — they hand it over and ask for your pickup code.");
        QTest::newRow("return pickup without a name") << QStringLiteral("pickup-6") << QStringLiteral("R-6")
                                                      << QStringLiteral("R-6 · 2 items\n9 Lake Rd");
        QTest::newRow("open job") << QStringLiteral("job-10")
                                  << QStringLiteral("Whitefield, 3 items · 4.2 km · collect ₹500, ₹60")
                                  << QString();
    }
    void theCardsReadAsOneSayWhatTheyShow() {
        QFETCH(QString, key);
        QFETCH(QString, spoken);
        QFETCH(QString, spokenMore);
        startApp(partnerOnline, everything);
        auto s = screen();
        const QVariantMap card = fields(*s, key);
        QCOMPARE(card.value(QStringLiteral("spoken")).toString(), spoken);
        QCOMPARE(card.value(QStringLiteral("spokenMore")).toString(), spokenMore);
    }

    void goingOnlineOrOffline_data() {
        // 0 means that the server refuses connections, so there is no reply at all.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("online");
        // Empty means that no notice may appear: the switch itself shows that it worked.
        QTest::addColumn<QString>("notice");
        QTest::newRow("goes online") << 200 << QByteArray("{\"online\":true}") << true << QString();
        // The service's own error text has to reach the partner unchanged.
        QTest::newRow("refused") << 409 << QByteArray("{\"error\":\"Pay the deposit first.\"}") << false
                                 << QStringLiteral("Pay the deposit first.");
        QTest::newRow("no signal") << 0 << QByteArray() << false
                                   << QStringLiteral(
                                          "Could not reach KALIVO — check your internet connection.");
    }
    void goingOnlineOrOffline() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, online);
        QFETCH(QString, notice);
        startApp(partnerOffline, "{'board':[{'id':1}]}");
        // The delay keeps the request under way long enough for the second setOnline() to arrive
        // while the first is unanswered.
        if (status)
            m_server->on("POST", onlinePath, ScriptedReply::json(status, reply).after(100));
        else
            m_server->refuseConnections(true);
        auto s = screen();
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        s->setOnline(true);
        // True straight after the call, before the event loop has run, so there is no gap in which
        // a second press could get through.
        QVERIFY(s->switching());
        QCOMPARE(fields(*s, QStringLiteral("online")).value(QStringLiteral("enabled")).toBool(), false);
        s->setOnline(true); // greyed out meanwhile
        QTRY_VERIFY(!s->switching());
        // Proves that the second setOnline() was ignored: one request, or none when the server
        // cannot be reached.
        QCOMPARE(m_server->requests("POST", onlinePath).size(), status ? 1 : 0);
        // After a failure the switch must show the old state again, and row and session have to
        // agree, as the session is what the rest of the app reads.
        QCOMPARE(fields(*s, QStringLiteral("online")).value(QStringLiteral("on")).toBool(), online);
        QCOMPARE(m_run->session.online(), online);
        // Only a successful switch refreshes the lists. This is checked without waiting, so the
        // refresh has to be called by the time switching() is seen to end.
        QCOMPARE(m_refreshes, online ? 1 : 0);
        // Also counts: a failure gives exactly one notice. Argument 1 of the signal is its text.
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(notices[0][1].toString(), notice);
    }

    void acceptPressedTwiceSendsOneRequest_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("accepted") << 200 << QByteArray("{}")
                                  << QStringLiteral("Job accepted — collect it from the store.");
        QTest::newRow("taken") << 409 << QByteArray("{\"error\":\"Someone else took this job.\"}")
                               << QStringLiteral("Someone else took this job.");
        QTest::newRow("no signal") << 0 << QByteArray()
                                   << QStringLiteral(
                                          "Could not reach KALIVO — check your internet connection.");
    }
    void acceptPressedTwiceSendsOneRequest() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, notice);
        // Two jobs, so that the checks can tell a mark on one card from a lock on the whole board.
        startApp(partnerOnline, "{'board':[{'id':10,'fee':60},{'id':11,'fee':35}]}");
        // As with the switch, the delay leaves the first request unanswered while the rows are
        // checked.
        if (status)
            m_server->on("POST", acceptPath(10), ScriptedReply::json(status, reply).after(150));
        else
            m_server->refuseConnections(true);
        m_server->on("POST", acceptPath(11), ScriptedReply::json(200, QByteArray("{}")).after(150));
        auto s = screen();
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        s->accept(10);
        // Comes before the event loop has run, so the screen has to remember the job at the first
        // call, not when the reply arrives.
        s->accept(10);
        QVERIFY(s->accepting(10));
        QCOMPARE(fields(*s, QStringLiteral("job-10")).value(QStringLiteral("accepting")).toBool(), true);
        // The state is kept for each job: while job 10 waits, job 11 can still be pressed.
        QCOMPARE(fields(*s, QStringLiteral("job-11")).value(QStringLiteral("accepting")).toBool(), false);
        QTRY_VERIFY(!s->accepting(10));
        QCOMPARE(m_server->requests("POST", acceptPath(10)).size(), status ? 1 : 0);
        // The request carries an empty JSON object, not an empty body.
        if (status)
            QCOMPARE(m_server->requests("POST", acceptPath(10)).first().body, QByteArray("{}"));
        // The ignored press must stay silent, too. Nothing waits here, so the notice and the
        // refresh have to come no later than the end of accepting(10).
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][1].toString(), notice);
        // Unlike going online, a failed accept refreshes as well: a job that someone else took
        // should leave the board.
        QCOMPARE(m_refreshes, 1); // in every case
    }

    // A run, a waiting order or a pickup opens its page with its own controller; whatever the
    // page closes with, the controller goes and the lists refresh.
    void openingAPageAndComingBack_data() {
        QTest::addColumn<bool>("pickup");
        // The ids below are cast because Qt Test requires the type of each value to match its
        // column exactly.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::newRow("run") << false << qint64(1) << QStringLiteral("JobScreen") << QStringLiteral("K-1");
        QTest::newRow("waiting order")
            << false << qint64(4) << QStringLiteral("JobScreen") << QStringLiteral("K-4");
        QTest::newRow("return pickup")
            << true << qint64(6) << QStringLiteral("PickupScreen") << QStringLiteral("R-6");
    }
    void openingAPageAndComingBack() {
        QFETCH(bool, pickup);
        QFETCH(qint64, id);
        QFETCH(QString, view);
        QFETCH(QString, title);
        startApp(partnerOnline, everything);
        auto s = screen();
        // Created before the call, since the screen asks for the page at once and the count is
        // checked without waiting.
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        if (pickup)
            s->openPickup(id);
        else
            s->open(id);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][2].toString(), view);
        // A QPointer turns null when its object is deleted, so the last check can see the deletion
        // without owning the controller.
        QPointer<QObject> controller = opened[0][3].value<QObject *>();
        QVERIFY(controller);
        QCOMPARE(controller->property("title").toString(), title);
        // Opening a page alone does not refresh; that waits for the page to close.
        QCOMPARE(m_refreshes, 0);
        // Argument 0 identifies the opened page, and closed() needs the same number to tell the
        // screen which page has gone. No result is given here.
        m_run->navigator.closed(opened[0][0].toInt());
        QTRY_COMPARE(m_refreshes, 1);
        // Waits because the deletion may come a little after the refresh, once the event loop has
        // run.
        QTRY_VERIFY(!controller); // deleted once the page has gone
    }

    // Works on the model alone, without app or server: only init() has run, so m_run must not be
    // used here.
    void theModelKeepsRowsThatStayAndReportsOnlyChanges() {
        JobsRows rows;
        QAbstractItemModelTester tester(&rows);
        // Makes a row whose only content is v, so two rows with the same key are equal exactly
        // when v is.
        const auto r = [](const char *key, int v = 0) {
            return JobsRow{QStringLiteral("job"), QLatin1String(key), {{QStringLiteral("v"), v}}};
        };
        rows.setRows({r("a"), r("b"), r("c")});
        // The spies come after the first setRows(), so the three rows inserted there are not
        // counted.
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        // Row a stays as it is, b goes, x and y take its place, and c moves from position 2 to 3
        // while its v turns from 0 to 1.
        rows.setRows({r("a"), r("x"), r("y"), r("c", 1)});
        QCOMPARE(removed.size(), 1);
        // Two rows, one signal: x and y are neighbours and must be inserted as one range.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1); // c only
        // A reset would make a view rebuild all its cards; separate changes let it keep the ones
        // that stay.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(keys(rows.rows()), QStringLiteral("a,x,y,c"));
        // Emptying a filled model has to work as well, with the tester still watching.
        rows.setRows({});
        QCOMPARE(rows.rowCount(), 0);
    }
};

// Supplies main() and runs the private slots as tests. The moc include after it is needed because
// a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestJobsScreen)
#include "tst_jobs_screen.moc"
