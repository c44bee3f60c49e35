// The job page through the real views, offscreen: opened from a run card of the jobs tab it shows
// its blocks, and a delivery that the service accepts, that cannot be sent, or that the store
// refuses ends with the page closed or still open with its buttons.
#include "main.h"
#include "screens/deliver_sheet.h"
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
const QString jobPath = QStringLiteral("/api/v1/delivery/jobs/41");
const QString deliverPath = QStringLiteral("/api/v1/delivery/jobs/41/deliver");
// Used twice: inside the jobs list and as the whole reply for the single job, so card and page
// hold the same data. Its collect of 349.5 is the amount confirmSheet() expects on the sheet.
const QByteArray run =
    "{\"id\":41,\"order_no\":\"K-41\",\"status\":\"dispatched\",\"name\":\"Ravi\",\"address\":\"12 MG Road\","
    "\"phone\":\"+91 98450 12345\",\"map\":\"https://maps.example/?q=1,2\",\"cod\":true,\"collect\":349.5,"
    "\"count\":1,\"items\":[{\"name\":\"Rice\",\"qty\":2}],\"notes\":\"Ring twice\"}";
const QByteArray jobs = "{\"runs\":[" + run +
                        "],\"codes\":[{\"id\":7,\"kind\":\"pickup\",\"code\":\"4821\","
                        "\"order_no\":\"K-41\"}]}";
} // namespace

class TestJobView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Borrowed: start() sets it and nothing in this class deletes it, so a test may use it only
    // after start().
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const char *name) const {
        return testing::findItem(m_window->contentItem(), QLatin1String(name));
    }
    bool shown(const char *name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }
    void click(const char *name) { QVERIFY2(testing::click(*m_window, find(name)), name); }
    // Types into whatever has the focus, key by key.
    void type(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window.get(), *c);
    }
    QString textOf(const char *name) const { return find(name)->property("text").toString(); }
    // The deliver sheet opened from the page's button, ready for typing.
    void openSheet() {
        click("job-deliver");
        QTRY_VERIFY(shown("pod-code") && find("pod-code")->height() > 0 &&
                    find("pod-code")->hasActiveFocus());
    }

    void start(const QByteArray &saved = jobs) {
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(
            QStringLiteral("delivery.me"),
            QStringLiteral(
                "{\"id\":17,\"business\":\"shop\",\"partner\":true,\"online\":true,\"active\":true}"));
        m_device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"), QString::fromUtf8(saved));
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        m_run = await(std::move(started));
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(QStringLiteral("home-shell")).size(), 1);
        QTRY_COMPARE(m_server->requests("GET", jobsPath).size(), 1); // the shell has started
    }
    // Opens the run from the jobs tab and waits for its page.
    void openRun() {
        const qsizetype fetched = m_server->requests("GET", jobPath).size();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = find("run-41")) && card->isVisible());
        click(card);
        QTRY_VERIFY(shown("job-screen"));
        QTRY_VERIFY(m_server->requests("GET", jobPath).size() == fetched + 1);
    }

    // The partner types the customer's code, ticks the cash and confirms the deliver sheet.
    void confirmSheet(QObject *controller) {
        auto *sheet = qobject_cast<DeliverSheet *>(controller);
        QVERIFY(sheet);
        QCOMPARE(sheet->amount(), 349.5);
        // The scripted reply decides whether the code is accepted, not this text, so one code
        // serves all the rows.
        sheet->setCode(QStringLiteral("1234"));
        sheet->setCollected(true);
        QTRY_VERIFY(shown("pod-confirm"));
        click(find("pod-confirm"));
        // The sheet goes away in all three outcomes; a refusal shows up afterwards, on the page
        // below.
        QTRY_VERIFY(!shown("pod-confirm"));
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        // Requests without a scripted reply get this one, so a test answers just the calls it is
        // about.
        m_server->setFallback(ScriptedReply::stall());
        m_server->on("GET", jobsPath, ScriptedReply::json(200, jobs));
        m_server->on("GET", jobPath, ScriptedReply::json(200, "{\"job\":" + run + "}"));
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(720, 900);
        m_window->show();
        // Clicks need a window that is really on screen, so no test begins before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The order counts: engine and window go first, while the device and server that the app
        // was started with outlive them.
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
    }

    void theJobPageShowsItsBlocks() {
        start();
        openRun();
        QCOMPARE(find("job-phone")->property("text").toString(), QStringLiteral("+91 98450 12345"));
        for (const char *name : {"job-header", "job-phone", "job-call", "job-map", "job-cash", "job-code-7",
                                 "job-send-code", "job-items", "job-notes", "job-fail", "job-deliver"})
            QVERIFY2(shown(name), name);
        QVERIFY(!shown("job-collect"));
        QVERIFY(!shown("job-proof"));
        QCOMPARE(find("job-title")->property("text").toString(), QStringLiteral("K-41"));
        QCOMPARE(find("job-deliver")->property("text").toString(), QStringLiteral("Delivered — enter code"));
        // The deliver button is twice as wide as "Couldn’t deliver".
        QCOMPARE(qRound(find("job-deliver")->width()), qRound(2 * find("job-fail")->width()));
        click(find("job-back"));
        QTRY_VERIFY(!shown("job-screen"));
    }

    // The page of an order still at the store follows the counter's hand-over: once a refresh of
    // the lists has it out for delivery, the way to the store and the pickup code go and the two
    // final buttons come, without F5.
    void thePageOfAnOrderAtTheStoreFollowsTheHandOver() {
        const QByteArray atStore =
            "{\"id\":41,\"order_no\":\"K-41\",\"status\":\"accepted\",\"area\":\"HSR\"}";
        const QByteArray lists = "{\"waiting\":[" + atStore +
                                 "],\"codes\":[{\"id\":7,\"kind\":\"pickup\",\"code\":\"4821\","
                                 "\"order_no\":\"K-41\"}]}";
        m_server->on("GET", jobsPath, ScriptedReply::json(200, lists));
        m_server->on("GET", jobPath, ScriptedReply::json(200, "{\"job\":" + atStore + "}"));
        start(lists);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = find("wait-41")));
        click(card);
        QTRY_VERIFY(shown("job-screen"));
        const QObject *page = find("job-screen")->property("controller").value<QObject *>();
        QTRY_VERIFY(page && !m_server->requests("GET", jobPath).isEmpty() &&
                    !page->property("loading").toBool());
        QVERIFY(shown("job-collect"));
        QVERIFY(shown("job-code-7"));
        QVERIFY(!shown("job-deliver"));

        m_server->on("GET", jobsPath, ScriptedReply::json(200, "{\"runs\":[" + run + "]}"));
        m_server->on("GET", jobPath, ScriptedReply::json(200, "{\"job\":" + run + "}"));
        await(m_run->jobs.refresh(m_run->api)); // the tab's own refresh, as its timer runs it
        QTRY_VERIFY(shown("job-deliver"));
        QVERIFY(!shown("job-collect"));
        QVERIFY(!find("job-code-7") || !shown("job-code-7"));
        QVERIFY(shown("job-send-code"));
    }

    // What the partner typed and ticked at the door stays with the order: the sheet closed with
    // Escape, or a delivery the store refused, opens again with the code and the tick, so a wrong
    // digit is corrected, not asked for again; a delivery that went through leaves nothing.
    void whatWasEnteredAtTheDoorStaysWithTheOrder() {
        m_server->on("POST", deliverPath, ScriptedReply::json(422, QByteArray("{\"error\":\"Wrong code\"}")));
        start();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        openRun();
        openSheet();
        type("4812");
        click("pod-cash");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shown("deliver-sheet"));

        openSheet();
        QCOMPARE(textOf("pod-code"), QStringLiteral("4812"));
        QVERIFY(find("pod-cash")->property("checked").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        type("3");
        QCOMPARE(textOf("pod-code"), QStringLiteral("4813"));
        click("pod-confirm");
        QTRY_VERIFY(shown("not-delivered-dialog"));
        click("not-delivered-ok");
        QTRY_VERIFY(!shown("not-delivered-dialog"));

        openSheet();
        QCOMPARE(textOf("pod-code"), QStringLiteral("4813"));
        QVERIFY(find("pod-cash")->property("checked").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        type("4");
        m_server->on("POST", deliverPath, ScriptedReply::json(200, QByteArray("{}")));
        click("pod-confirm");
        QTRY_VERIFY(!shown("job-screen"));
        QCOMPARE(m_server->requests("POST", deliverPath).size(), 2);

        // The lists still have the run (the service has not caught up): its door starts afresh.
        openRun();
        openSheet();
        QCOMPARE(textOf("pod-code"), QString());
        QVERIFY(!find("pod-cash")->property("checked").toBool());
    }

    void theThreeEndsOfADelivery_data() {
        QTest::addColumn<int>("status"); // 0: the service cannot be reached
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("notice");
        QTest::newRow("accepted") << 200 << true << QStringLiteral("Delivered ✓");
        QTest::newRow("no signal") << 0 << true
                                   << QStringLiteral(
                                          "Saved on this phone — it is sent by itself when there is signal.");
        // The notice stays empty because a refusal is checked through the dialog instead.
        QTest::newRow("refused") << 422 << false << QString();
    }
    void theThreeEndsOfADelivery() {
        QFETCH(int, status);
        QFETCH(bool, closes);
        QFETCH(QString, notice);
        if (status)
            m_server->on("POST", deliverPath,
                         ScriptedReply::json(status, status == 200
                                                         ? QByteArray("{}")
                                                         : QByteArray("{\"error\":\"Wrong code\"}")));
        start();
        openRun();
        // Refused only now, since the app and the page needed the server to open.
        if (!status)
            QVERIFY(m_server->refuseConnections(true));
        // Created after the page has opened, so the first signal it holds is the sheet's.
        // Arguments 2 and 3 are the view's name and its controller.
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        click(find("job-deliver"));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("DeliverSheet"));
        confirmSheet(opened.first().at(3).value<QObject *>());

        if (closes) {
            QTRY_VERIFY(!shown("job-screen"));
            QTRY_VERIFY(shown("notice"));
            QCOMPARE(find("notice-text")->property("text").toString(), notice);
            // The proof stays in the queue only when it could not be sent; an accepted one leaves
            // nothing behind.
            QCOMPARE(m_run->queue.forOrder(41).has_value(), status == 0);
        } else {
            QTRY_VERIFY(shown("not-delivered-dialog"));
            QCOMPARE(find("not-delivered-message")->property("text").toString(),
                     QStringLiteral("Wrong code"));
            click(find("not-delivered-ok"));
            QTRY_VERIFY(!shown("not-delivered-dialog"));
            QVERIFY(shown("job-screen"));
            QTRY_VERIFY(shown("job-deliver"));
            // A refused proof is not kept for sending later: the partner is still on the page and
            // can try again.
            QVERIFY(!m_run->queue.forOrder(41));
        }
        // With connections refused the request never reaches the server, so the expected count is
        // 0, not 1.
        QCOMPARE(m_server->requests("POST", deliverPath).size(), status ? 1 : 0);
    }
};

QTEST_MAIN(TestJobView)
#include "tst_job_view.moc"
