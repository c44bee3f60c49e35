// The return pickup page's controller on a fake device: the record it starts from, what its
// texts say, sending the pickup code, and recording the collection — the form it uploads, the
// page closing after success (also when the refresh then fails), and nothing kept without signal.
#include "core/detach.h"
#include "data/pod_queue.h"
#include "screens/deliver_sheet.h"
#include "screens/pickup_screen.h"
#include "screens/proof_sheets.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testing::await;

namespace {
// The id and the business make up the "17@shop" in the storage keys below. They have to stay in
// step, or the saved list would lie under a key that belongs to someone else.
const QByteArray partner = jsonText("{'id':17,'business':'shop','name':'Asha','active':true,'partner':true}");
const QString jobsKey = QStringLiteral("delivery.jobs.17@shop");
const QString queueKey = QStringLiteral("delivery.pod.17@shop");
const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QString pickupPath = QStringLiteral("/api/v1/delivery/pickups/6");
const QString otpPath = QStringLiteral("/api/v1/delivery/pickups/6/otp");
const QString donePath = QStringLiteral("/api/v1/delivery/pickups/6/done");
// Three entries, two of them for return 6. The later one has its id written as 6.0 and holds the
// fuller record, so finding it takes both reading the id as an integer and preferring the last
// match. Its blank city, numeric pincode and the quantity '1.0' as text try out the page's
// formatting.
const char *savedPickups =
    "{'pickups':[{'id':6,'return_no':'R-6','name':'Old Meena','count':1},"
    "{'id':7,'return_no':'R-7','name':'Dev'},"
    "{'id':6.0,'return_no':'R-6','name':'Meena','address':'9 Lake Rd','city':'','pincode':560038,"
    "'phone':'98450 12345','reason':'Wrong size','code_sent':true,'count':2,'order_no':'K-55',"
    "'items':[{'name':'Shirt','qty':1,'reason':'Too small'},{'name':'Belt','qty':'1.0'}]}]}";

// Turns each part of the uploaded form into "name=data", with the file name in brackets for a
// file, as in "photo[door.jpg]=JPEG". The order of the parts is kept, so comparing the lists
// checks that as well.
QStringList partsOf(const ScriptedRequest &request) {
    QStringList out;
    for (const ScriptedRequest::Part &part : request.parts())
        out << QString::fromUtf8(part.name +
                                 (part.fileName.isEmpty() ? QByteArray() : "[" + part.fileName + "]") + '=' +
                                 part.data);
    return out;
}
} // namespace

class TestPickupScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    ScriptedServer *m_server = nullptr;
    AppRuntime *m_run = nullptr;

    // Puts the saved jobs into the device's preferences before the start, so they are there when
    // the runtime comes up. Passing "{}" gives a page with nothing saved.
    void start(const char *saved = savedPickups) {
        m_app->storeSignedIn(partner);
        m_app->device->prefs->values.insert(jobsKey, QString::fromUtf8(jsonText(saved)));
        m_run = m_app->start();
        delete m_run->rootItem; // the controller under test answers the navigator itself
        // Cleared so that the runtime is not left with a pointer to the deleted item.
        m_run->rootItem = nullptr;
    }
    // Makes the page's controller and pushes it on the navigator without waiting for the push to
    // end, which would hold up the test. The caller owns the screen, and as a local it goes before
    // `cleanup()` destroys the runtime it refers to.
    std::unique_ptr<PickupScreen> open(qint64 id = 6) {
        auto screen = std::make_unique<PickupScreen>(*m_run->root, id);
        startDetached(m_run->navigator.push(QStringLiteral("PickupScreen"), screen.get()), "test page");
        return screen;
    }
    // Collects the second argument of each recorded signal, the notice's text, in the order the
    // notices came.
    static QStringList notices(const QSignalSpy &spy) {
        QStringList out;
        for (const QVariantList &args : spy)
            out << args.at(1).toString();
        return out;
    }

private Q_SLOTS:
    // With the stalled fallback, a request the test has not scripted gets no answer. A page opened
    // from a saved record thus keeps showing that record.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_server->setFallback(ScriptedReply::stall());
    }
    void cleanup() { m_app.reset(); }

    // The last saved pickup with the id, read as an integer, and what the page makes of it.
    void opensWithTheLastSavedMatch() {
        // The page's own fetch is not scripted here and stalls, so what is checked below comes
        // from the saved list alone.
        start();
        auto screen = open();
        QVERIFY(screen->hasRecord());
        QCOMPARE(screen->title(), QStringLiteral("R-6"));
        QCOMPARE(screen->name(), QStringLiteral("Meena"));
        // The blank city is left out instead of leaving a stray comma, and the numeric pincode is
        // joined on as text.
        QCOMPARE(screen->address(), QStringLiteral("9 Lake Rd, 560038"));
        // A phone number is enough for the call button, but the address alone does not bring up
        // the map.
        QVERIFY(screen->showCall());
        QVERIFY(!screen->showMap());
        QCOMPARE(screen->reasonText(), QStringLiteral("Reason: Wrong size"));
        QCOMPARE(screen->itemsHead(), QStringLiteral("Items to collect (2)"));
        QCOMPARE(screen->fromOrder(), QStringLiteral("From order K-55"));
        const QVariantList items = screen->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("reason")).toString(), QStringLiteral("Too small"));
        // The belt has no reason of its own. Its text stays empty and does not borrow the "Wrong
        // size" given for the whole return.
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("reason")).toString(), QString());
        // The quantity '1.0', sent as text, must read as the whole number 1.
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("qty")).toString(), QStringLiteral("× 1"));
        QCOMPARE(screen->doneText(), QStringLiteral("Collected — enter code"));
    }

    // The wording follows `code_sent`; the similar `otp_sent` has no effect on a pickup. Blank and
    // missing texts are treated alike: no reason line, no order line, and "Return pickup" as the
    // title when there is no return number.
    void theRecordsOwnWordsDecide_data() {
        QTest::addColumn<QByteArray>("pickup");
        QTest::addColumn<QString>("sendCode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fromOrder");
        QTest::addColumn<QString>("title");
        const QString first = QStringLiteral("At the door: send the pickup code to the customer");
        QTest::newRow("code sent") << jsonText("{'code_sent':true,'return_no':'R-1'}")
                                   << QStringLiteral("Send the code again") << QString() << QString()
                                   << QStringLiteral("R-1");
        QTest::newRow("only the job record's flag") << jsonText("{'otp_sent':true}") << first << QString()
                                                    << QString() << QStringLiteral("Return pickup");
        QTest::newRow("blank reason and order") << jsonText("{'reason':'','order_no':''}") << first
                                                << QString() << QString() << QStringLiteral("Return pickup");
    }
    void theRecordsOwnWordsDecide() {
        QFETCH(QByteArray, pickup);
        QFETCH(QString, sendCode);
        QFETCH(QString, reason);
        QFETCH(QString, fromOrder);
        QFETCH(QString, title);
        // Nothing is saved, so the page starts without a record and the texts checked below can
        // come from the fetched reply alone.
        start("{}");
        m_server->on("GET", pickupPath, ScriptedReply::json(200, "{\"pickup\":" + pickup + "}"));
        auto screen = open();
        QVERIFY(!screen->hasRecord());
        QTRY_VERIFY(screen->hasRecord());
        QCOMPARE(screen->sendCodeTitle(), sendCode);
        QCOMPARE(screen->reasonText(), reason);
        QCOMPARE(screen->fromOrder(), fromOrder);
        QCOMPARE(screen->title(), title);
        QVERIFY(!screen->showCall());
    }

    // A pickup that a refresh of the jobs store no longer lists (collected or taken away
    // elsewhere) is fetched again; one that stays as it was is not.
    void thePageFollowsTheStore_data() {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<bool>("fetches");
        QTest::newRow("gone") << jsonText("{'pickups':[{'id':7,'return_no':'R-7'}]}") << true;
        QTest::newRow("as it was") << jsonText(savedPickups) << false;
    }
    void thePageFollowsTheStore() {
        QFETCH(QByteArray, lists);
        QFETCH(bool, fetches);
        start();
        m_server->on("GET", pickupPath, ScriptedReply::json(200, jsonText("{'pickup':{'return_no':'R-6'}}")));
        auto screen = open();
        QTRY_VERIFY(!screen->loading());
        m_server->on("GET", jobsPath, ScriptedReply::json(200, lists));
        m_server->clearRequests();
        await(m_run->jobs.refresh(m_run->api));
        await(m_run->jobs.refresh(m_run->api));
        if (fetches)
            QTRY_COMPARE(m_server->requests("GET", pickupPath).size(), 1);
        else
            QCOMPARE(m_server->requests("GET", pickupPath).size(), 0);
    }

    // With no record to show, the service's error text is what the page has to present, and the
    // refusal must not count as a record.
    void aRefusedFetchWithoutRecordShowsItsMessage() {
        start("{}");
        m_server->on("GET", pickupPath, ScriptedReply::json(404, jsonText("{'error':'No such return'}")));
        auto screen = open();
        QTRY_COMPARE(screen->errorText(), QStringLiteral("No such return"));
        QVERIFY(!screen->hasRecord());
    }

    // Status 0 is this table's own sign for no connection, not a reply the server gives.
    void sendingTheCode_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("sms went out")
            << 200 << jsonText("{'sms':true}")
            << QStringLiteral("Code sent to the customer’s phone. Ask them for it.");
        QTest::newRow("refused") << 409 << jsonText("{'error':'Return closed'}")
                                 << QStringLiteral("Return closed");
        QTest::newRow("no signal") << 0 << QByteArray()
                                   << QStringLiteral(
                                          "No signal — move to where there is signal to send the code.");
    }
    void sendingTheCode() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, notice);
        start();
        // The page's opening fetch is answered and waited for before the requests are cleared. A
        // `GET` counted at the end can then only be one that sending the code set off.
        m_server->on("GET", pickupPath, ScriptedReply::json(200, jsonText("{'pickup':{'return_no':'R-6'}}")));
        auto screen = open();
        QTRY_VERIFY(!screen->loading());
        m_server->clearRequests();
        if (status)
            m_server->on("POST", otpPath, ScriptedReply::json(status, reply));
        else
            QVERIFY(m_server->refuseConnections(true));
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        await(screen->_sendCode());
        QCOMPARE(notices(notes), QStringList{notice});
        QVERIFY(!screen->busy());
        // Without a connection no request reaches the server. A refusal counts one `POST` and no
        // new fetch; a 200 counts one `POST` and then one fetch of the pickup, to read it again
        // after the code went out.
        QCOMPARE(m_server->requests("POST", otpPath).size(), status ? 1 : 0);
        QCOMPARE(m_server->requests("GET", pickupPath).size(), status == 200 ? 1 : 0);
    }

    // The form: the code always, the location only with a fix, the photo only when taken.
    void theCollectedForm_data() {
        // The parts are listed in the order the form must send them: code, latitude, longitude,
        // photo.
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("location");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("everything") << true << true
                                    << QStringList{QStringLiteral("otp=5150"), QStringLiteral("lat=12.97"),
                                                   QStringLiteral("lng=77.59"),
                                                   QStringLiteral("photo[door.jpg]=JPEG")};
        QTest::newRow("no photo") << false << true
                                  << QStringList{QStringLiteral("otp=5150"), QStringLiteral("lat=12.97"),
                                                 QStringLiteral("lng=77.59")};
        QTest::newRow("no location, no photo") << false << false << QStringList{QStringLiteral("otp=5150")};
    }
    void theCollectedForm() {
        QFETCH(bool, photo);
        QFETCH(bool, location);
        QFETCH(QStringList, parts);
        // Removes the folder and the photo in it when the test ends, so it has to outlive the
        // upload, which is waited for below.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picked.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("JPEG");
        // Closing writes the buffered bytes to disk, so the upload finds the full content in the
        // file.
        file.close();
        start();
        m_server->on("POST", donePath, ScriptedReply::json(200, QByteArray("{}")));
        m_server->on("GET", jobsPath, ScriptedReply::json(500, QByteArray("{}"))); // the refresh fails
        auto screen = open();
        // The page's own request number, kept to tell its closing from that of the sheet, which
        // has a number of its own.
        const int request = screen->request();
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QSignalSpy closing(&m_run->navigator, &Navigator::closeRequested);
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        // Started but not yet awaited: the task opens the sheet and then waits for its result,
        // which the test has to supply first. Awaiting it here would not end.
        auto task = screen->_collected();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("DeliverSheet"));
        // The signal's arguments used here are the request number at index 0, the page's name at 2
        // and its controller at 3.
        auto *sheet = qobject_cast<DeliverSheet *>(opened.first().at(3).value<QObject *>());
        // A return has no cash to collect, so the sheet opens with an amount of 0 and in its
        // pickup form.
        QCOMPARE(sheet->amount(), 0.0);
        QCOMPARE(sheet->pickup(), true);
        DeliverProof proof{QStringLiteral("5150"), std::nullopt, {}};
        // The file on disk is picked.jpg, but the form must carry door.jpg: the name sent is the
        // one given here, not the one in the path.
        if (photo)
            proof.photo = UploadFile{QStringLiteral("door.jpg"), path};
        // The first two values are sent as `lat` and `lng`; the third does not appear in the form.
        if (location)
            proof.at = LocationFix::at(12.97, 77.59, 8);
        // Answers the sheet in place of the real page, by its request number. This gives the
        // waiting task its proof and lets it go on to the upload.
        m_run->navigator.closed(opened.first().at(0).toInt(), proof.toResult());
        await(std::move(task));

        const QList<ScriptedRequest> sent = m_server->requests("POST", donePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(partsOf(sent.first()), parts);
        QCOMPARE(notices(notes), QStringList{QStringLiteral("Collected ✓ Bring it to the store.")});
        // The refresh was tried and got a 500. The collection is already recorded by then, so the
        // success notice stands and the page still closes, once and under its own number.
        QCOMPARE(m_server->requests("GET", jobsPath).size() > 0, true);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(closing.first().at(0).toInt(), request);
        QVERIFY(!screen->busy());
    }

    // As in the table for sending the code, status 0 means that connections are refused.
    void aFailedRecordingKeepsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no signal") << 0
                                   << QStringLiteral(
                                          "No signal — move to where there is signal, then confirm again.");
        QTest::newRow("refused") << 422 << QStringLiteral("Wrong code");
    }
    // A failed recording must leave the page open for another try, with its busy state cleared and
    // nothing stored for later sending.
    void aFailedRecordingKeepsNothing() {
        QFETCH(int, status);
        QFETCH(QString, notice);
        start();
        auto screen = open();
        if (status)
            m_server->on("POST", donePath, ScriptedReply::json(status, jsonText("{'error':'Wrong code'}")));
        else
            QVERIFY(m_server->refuseConnections(true));
        // A copy taken after the page has opened, so whatever the start and the opening stored is
        // already in it. A difference at the end would come from the failed recording.
        const auto prefsBefore = m_app->device->prefs->values;
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QSignalSpy closing(&m_run->navigator, &Navigator::closeRequested);
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        auto task = screen->_collected();
        // The sheet is answered with a code and neither location nor photo, the smallest proof
        // used in these tests.
        m_run->navigator.closed(opened.first().at(0).toInt(),
                                DeliverProof{QStringLiteral("5150"), std::nullopt, {}}.toResult());
        await(std::move(task));
        QCOMPARE(notices(notes), QStringList{notice});
        QCOMPARE(closing.count(), 0);
        QVERIFY(!screen->busy());
        // Both places are checked: the queue in memory holds no entry, and the stored preferences
        // equal the copy taken before.
        QVERIFY(m_run->queue.items().isEmpty());
        QCOMPARE(m_app->device->prefs->values, prefsBefore);
    }

    // Closing the sheet without a result means the collection was not confirmed. The task must end
    // by itself, send no request and free the page for another try.
    void aDismissedSheetSendsNothing() {
        start();
        auto screen = open();
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        auto task = screen->_collected();
        m_run->navigator.closed(opened.first().at(0).toInt());
        await(std::move(task));
        QCOMPARE(m_server->requests("POST", donePath).size(), 0);
        QVERIFY(!screen->busy());
    }
};

QTEST_MAIN(TestPickupScreen)
#include "tst_pickup_screen.moc"
