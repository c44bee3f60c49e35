// The job page's controller on a fake device: the record it shows with and without signal,
// which blocks show by status and queued proof, the quantity and address texts, sending the
// customer's code, the three ends of a delivery through the proof queue, and reporting a failure.
#include "core/detach.h"
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "i18n/i18n.h"
#include "screens/deliver_sheet.h"
#include "screens/job_screen.h"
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
// The id and business here reappear as 17@shop in the two preference keys below, so the three
// values must be changed together.
const QByteArray partner = jsonText("{'id':17,'business':'shop','name':'Asha','active':true,'partner':true}");
const QString jobsKey = QStringLiteral("delivery.jobs.17@shop");
const QString queueKey = QStringLiteral("delivery.pod.17@shop");
const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
const QString jobPath = QStringLiteral("/api/v1/delivery/jobs/41");
const QString otpPath = QStringLiteral("/api/v1/delivery/jobs/41/otp");
const QString failPath = QStringLiteral("/api/v1/delivery/jobs/41/fail");
const QString deliverPath = QStringLiteral("/api/v1/delivery/jobs/41/deliver");
// Raw text in single quotes that becomes JSON only through jsonText. The money and one quantity
// are strings while the other quantity is a number, so the page has to read both forms. The second
// code belongs to K-99, so a page that did not filter by order would show two codes instead of
// one.
const char *savedRun = "{'runs':[{'id':41,'order_no':'K-41','status':'dispatched','name':'Ravi',"
                       "'address':'12 MG Road','city':'Bengaluru','phone':'+91 98450 12345',"
                       "'map':'https://maps.example/?q=12.9,77.6','cod':true,'collect':'349.5','count':2,"
                       "'items':[{'name':'Rice','qty':2},{'name':'Dal','qty':'0.5'}]}],"
                       "'codes':[{'id':7,'kind':'pickup','code':'4821','order_no':'K-41'},"
                       "{'id':8,'kind':'cash','code':'9913','order_no':'K-99'}]}";

// The argument is placed in the JSON as it stands, so the caller supplies the quotes: null gives a
// proof still waiting, and "Wrong code" with its quotes gives a refused one.
QString proofWith(const char *error) {
    return QStringLiteral("[{\"uid\":\"1-41\",\"oid\":41,\"order_no\":\"K-41\",\"otp\":\"1234\",\"lat\":null,"
                          "\"lng\":null,\"photo\":null,\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":%1}]")
        .arg(QLatin1String(error));
}

// A refused proof of order `oid` whose photo, with these bytes, is at `photo`.
QString refusedWithPhoto(qint64 oid, const QString &photo, const QByteArray &bytes) {
    QFile file(photo);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QStringLiteral(
               "{\"uid\":\"1-%1\",\"oid\":%1,\"order_no\":\"K-%1\",\"otp\":\"1234\",\"lat\":null,"
               "\"lng\":null,\"photo\":\"%2\",\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":\"Wrong code\"}")
        .arg(oid)
        .arg(photo);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a confirmed deliver sheet hands back: code 1234, no photo and a noted location. Tests pass
// it to navigator.closed() to resume _deliver(), and the same values are later expected as the
// otp, lat and lng parts of the request.
QVariantMap proofResult() {
    return DeliverProof{QStringLiteral("1234"), std::nullopt, LocationFix::at(12.97, 77.59, 8)}.toResult();
}
} // namespace

class TestJobScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Borrowed from m_app, so it is valid only between init() and cleanup().
    ScriptedServer *m_server = nullptr;
    // Set by start(), which has to run before open() because the screen is built on m_run->root.
    AppRuntime *m_run = nullptr;

    // A partner with the saved lists `saved` (none when null) and, when given, a queue.
    void start(const char *saved = savedRun, const QString &queue = {}) {
        // Everything stored goes in before m_app->start(), so the sign-in, the lists and the queue
        // are already there when the app comes up.
        m_app->storeSignedIn(partner);
        if (saved)
            m_app->device->prefs->values.insert(jobsKey, QString::fromUtf8(jsonText(saved)));
        // Stored as given, without jsonText, so a queue must already be proper JSON in double
        // quotes. An empty one leaves the key absent instead of storing empty text.
        if (!queue.isEmpty())
            m_app->device->prefs->values.insert(queueKey, queue);
        m_run = m_app->start();
        delete m_run->rootItem; // the controller under test answers the navigator itself
        // Cleared so that nothing reaches the deleted item through this pointer.
        m_run->rootItem = nullptr;
    }
    // The page as the jobs tab opens it: pushed through the navigator with its controller.
    std::unique_ptr<JobScreen> open(qint64 id = 41) {
        // The caller owns the controller and the navigator gets a plain pointer, which lets a test
        // destroy the page in the middle of a task. The push is not awaited, because the test goes
        // on while the page stays open. Spies are made after this call, so whatever the push
        // itself emits is not counted as a sheet.
        auto screen = std::make_unique<JobScreen>(*m_run->root, id);
        startDetached(m_run->navigator.push(QStringLiteral("JobScreen"), screen.get()), "test page");
        return screen;
    }
    static QVariantList at(const QSignalSpy &spy, int i) { return spy.at(i); }
    // Takes the text of each notice, the second argument of the signal. Callers compare the whole
    // list, so a missing, extra or repeated notice fails the test.
    static QStringList notices(const QSignalSpy &spy) {
        QStringList out;
        for (const QVariantList &args : spy)
            out << args.at(1).toString();
        return out;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so scripted
    // replies and stored preferences do not carry over from one row to the next.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_server->setFallback(ScriptedReply::stall()); // fetches wait unless a test answers them
    }
    // Runs after the test function has returned, when its local JobScreen is already gone, so the
    // screen does not outlive the runtime it refers to.
    void cleanup() { m_app.reset(); }

    void quantities_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << jsonText("{'qty':2}") << QStringLiteral("2");
        QTest::newRow("whole as real") << jsonText("{'qty':2.0}") << QStringLiteral("2");
        QTest::newRow("half") << jsonText("{'qty':0.5}") << QStringLiteral("0.5");
        QTest::newRow("trailing zero") << jsonText("{'qty':1.250}") << QStringLiteral("1.25");
        // Quantities may come as text; readable text is shown like the number, and text that is no
        // number falls back to 0, as a missing or null value does.
        QTest::newRow("text") << jsonText("{'qty':'1.5'}") << QStringLiteral("1.5");
        QTest::newRow("unreadable text") << jsonText("{'qty':'abc'}") << QStringLiteral("0");
        QTest::newRow("missing") << jsonText("{'name':'Rice'}") << QStringLiteral("0");
        QTest::newRow("null") << jsonText("{'qty':null}") << QStringLiteral("0");
        // Three decimals are kept: 1.0004 becomes 1.000, and then the closing zeros and the point
        // are dropped, leaving 1. The next row shows that a real third decimal, 0.125, survives.
        QTest::newRow("rounds to whole") << jsonText("{'qty':1.0004}") << QStringLiteral("1");
        QTest::newRow("three decimals") << jsonText("{'qty':0.125}") << QStringLiteral("0.125");
    }
    void quantities() {
        QFETCH(QByteArray, item);
        QFETCH(QString, shown);
        // Called on the class itself, so no app is started and no page is opened for these rows.
        QCOMPARE(JobScreen::_qty(Json::parse(item.toStdString())), shown);
    }

    void addressLines_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("line");
        // The pincode is a number in the record and still has to join the line as plain text.
        QTest::newRow("all three") << jsonText("{'address':'12 MG Road','city':'Bengaluru','pincode':560001}")
                                   << QStringLiteral("12 MG Road, Bengaluru, 560001");
        // An empty part and a missing part are both left out together with their comma, so the
        // line never ends in ", ".
        QTest::newRow("empty city, no pincode")
            << jsonText("{'address':'12 MG Road','city':''}") << QStringLiteral("12 MG Road");
        QTest::newRow("no address") << jsonText("{'city':'Pune','pincode':null}") << QStringLiteral("Pune");
        QTest::newRow("nothing") << jsonText("{}") << QString();
    }
    void addressLines() {
        QFETCH(QByteArray, record);
        QFETCH(QString, line);
        QCOMPARE(JobScreen::_address(Json::parse(record.toStdString())), line);
    }

    // Without signal the page shows the saved record at once, with all its buttons.
    void opensWithTheSavedRecordWithoutSignal() {
        start();
        QVERIFY(m_server->refuseConnections(true));
        auto screen = open();
        QVERIFY(screen->hasRecord());
        QTRY_VERIFY(!screen->loading());
        QVERIFY(screen->hasRecord());
        QCOMPARE(screen->title(), QStringLiteral("K-41"));
        QCOMPARE(screen->name(), QStringLiteral("Ravi"));
        QCOMPARE(screen->address(), QStringLiteral("12 MG Road, Bengaluru"));
        QVERIFY(screen->showCall());
        QCOMPARE(screen->phone(), QStringLiteral("+91 98450 12345")); // beside the name, to dial by hand
        QVERIFY(screen->showMap());
        QVERIFY(screen->showActions());
        QVERIFY(screen->showSendCode());
        QCOMPARE(screen->cashText(), QStringLiteral("Collect cash: ₹349.50"));
        QCOMPARE(screen->itemsHead(), QStringLiteral("Items (2)"));
        const QVariantList items = screen->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("qty")).toString(), QStringLiteral("× 0.5"));
        // Only the codes of this order.
        const QVariantList codes = screen->codes();
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().toMap().value(QStringLiteral("code")).toString(), QStringLiteral("4821"));
        QVERIFY(screen->errorText().isEmpty());
    }

    // Job 41 is in the saved lists and job 99 is not, so the id decides whether the page has
    // something to fall back on. "Delivery" is the title of a page without a record.
    void theFetchReplacesOrKeeps_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        QTest::newRow("fuller record replaces the saved one")
            << qint64(41) << 200
            << jsonText("{'job':{'order_no':'K-41','name':'Ravi Kumar','status':'dispatched'}}")
            << QStringLiteral("K-41") << QString();
        QTest::newRow("a refusal leaves the saved record")
            << qint64(41) << 404 << jsonText("{'error':'No such job'}") << QStringLiteral("K-41")
            << QString();
        QTest::newRow("a refusal without a record shows its message")
            << qint64(99) << 404 << jsonText("{'error':'No such job'}") << QStringLiteral("Delivery")
            << QStringLiteral("No such job");
        // A successful reply that lacks the job object neither makes a record nor counts as an
        // error.
        QTest::newRow("a reply without a job is ignored")
            << qint64(99) << 200 << jsonText("{'jobs':[]}") << QStringLiteral("Delivery") << QString();
    }
    void theFetchReplacesOrKeeps() {
        QFETCH(qint64, id);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QString, error);
        start();
        const QString path = QStringLiteral("/api/v1/delivery/jobs/%1").arg(id);
        // Scripted before open(), because opening the page starts the fetch and an unscripted
        // request would stall.
        m_server->on("GET", path, ScriptedReply::json(status, reply));
        auto screen = open(id);
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->title(), title);
        QCOMPARE(screen->errorText(), error);
        // The title is K-41 in both the saved and the fetched record, so only the name tells them
        // apart: Ravi Kumar came from the server, Ravi from the saved lists.
        if (status == 200 && id == 41)
            QCOMPARE(screen->name(), QStringLiteral("Ravi Kumar"));
        else if (id == 41)
            QCOMPARE(screen->name(), QStringLiteral("Ravi"));
        else
            QVERIFY(!screen->hasRecord());
    }

    // A fetch the partner asked for (pull, F5) ends with a word when it fails; the one the page
    // starts by itself stays quiet. Without a record a refusal already shows in the middle.
    void aFetchAskedForEndsWithAWord_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("status"); // 0: the service cannot be reached
        QTest::addColumn<QString>("notice");
        const QString unreachable =
            QStringLiteral("Could not reach KALIVO — check your internet connection.");
        QTest::newRow("the record came") << qint64(41) << 200 << QString();
        QTest::newRow("refused, the saved record shown") << qint64(41) << 500 << QStringLiteral("Not now");
        QTest::newRow("no signal, the saved record shown") << qint64(41) << 0 << unreachable;
        QTest::newRow("refused, no record") << qint64(99) << 404 << QString();
        QTest::newRow("no signal, no record") << qint64(99) << 0 << unreachable;
    }
    void aFetchAskedForEndsWithAWord() {
        QFETCH(qint64, id);
        QFETCH(int, status);
        QFETCH(QString, notice);
        start();
        const QString path = QStringLiteral("/api/v1/delivery/jobs/%1").arg(id);
        if (status)
            m_server->on("GET", path,
                         status == 200 ? ScriptedReply::json(200, jsonText("{'job':{'order_no':'K-41'}}"))
                                       : ScriptedReply::json(status, jsonText("{'error':'Not now'}")));
        else
            QVERIFY(m_server->refuseConnections(true));
        auto screen = open(id);
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(notes.count(), 0);
        await(screen->_load(true));
        QCOMPARE(notices(notes), notice.isEmpty() ? QStringList() : QStringList{notice});
    }

    // When a refresh of the jobs store shows the order in another state, the page fetches its
    // record again: collected at the counter, delivered or gone elsewhere. A refresh that changes
    // nothing about it fetches nothing.
    void thePageFollowsTheStore_data() {
        QTest::addColumn<QByteArray>("lists"); // the store's next lists
        QTest::addColumn<bool>("fetches");
        QTest::newRow("handed over at the counter")
            << jsonText("{'runs':[{'id':41,'order_no':'K-41','status':'dispatched'}]}") << true;
        QTest::newRow("gone") << jsonText("{'runs':[]}") << true;
        QTest::newRow("still to collect")
            << jsonText("{'waiting':[{'id':41,'order_no':'K-41','status':'accepted','fee':45}]}") << false;
    }
    void thePageFollowsTheStore() {
        QFETCH(QByteArray, lists);
        QFETCH(bool, fetches);
        start("{'waiting':[{'id':41,'order_no':'K-41','status':'accepted'}],"
              "'codes':[{'id':7,'kind':'pickup','code':'4821','order_no':'K-41'}]}");
        m_server->on("GET", jobPath,
                     ScriptedReply::json(200, jsonText("{'job':{'order_no':'K-41','status':'accepted'}}")));
        auto screen = open();
        QTRY_VERIFY(!screen->loading());
        QVERIFY(screen->showCollect());
        QVERIFY(!screen->showActions());
        m_server->on("GET", jobPath,
                     ScriptedReply::json(200, jsonText("{'job':{'order_no':'K-41','status':'dispatched'}}")));
        m_server->on("GET", jobsPath, ScriptedReply::json(200, lists));
        m_server->clearRequests();
        await(m_run->jobs.refresh(m_run->api));
        if (fetches) {
            QTRY_COMPARE(m_server->requests("GET", jobPath).size(), 1);
            QTRY_VERIFY(screen->showActions());
            QVERIFY(!screen->showCollect());
        } else {
            await(m_run->jobs.refresh(m_run->api)); // a second refresh: still nothing new
            QCOMPARE(m_server->requests("GET", jobPath).size(), 0);
            QVERIFY(screen->showCollect());
        }
    }

    // Without signal the saved lists may still have the order at the store while its proof
    // waits on this device: the page shows the proof, not the way to the store nor its pickup
    // code.
    void anOrderWhoseProofWaitsIsShownAsDelivered() {
        start("{'waiting':[{'id':41,'order_no':'K-41','status':'accepted'}],"
              "'codes':[{'id':7,'kind':'pickup','code':'4821','order_no':'K-41'},"
              "{'id':8,'kind':'cash','code':'9913','order_no':'K-41'}]}",
              proofWith("null"));
        QVERIFY(m_server->refuseConnections(true));
        auto screen = open();
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->proofState(), QStringLiteral("waiting"));
        QVERIFY(!screen->showCollect());
        QVERIFY(!screen->showActions());
        QVERIFY(!screen->showSendCode());
        const QVariantList codes = screen->codes();
        QCOMPARE(codes.size(), 1); // the cash hand-back code still matters
        QCOMPARE(codes.first().toMap().value(QStringLiteral("code")).toString(), QStringLiteral("9913"));
    }

    void theBlocksFollowStatusAndProof_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<bool>("collect");
        QTest::addColumn<QString>("proof");
        const QString out = QStringLiteral("dispatched");
        QTest::newRow("out for delivery") << out << QString() << true << false << QString();
        QTest::newRow("delivered") << QStringLiteral("delivered") << QString() << false << false << QString();
        QTest::newRow("not collected yet")
            << QStringLiteral("packed") << QString() << false << true << QString();
        // The status is still dispatched in both proof rows, yet the actions are hidden: a queued
        // proof outweighs the status, whether it is waiting or refused.
        QTest::newRow("proof waiting")
            << out << proofWith("null") << false << false << QStringLiteral("waiting");
        QTest::newRow("proof refused")
            << out << proofWith("\"Wrong code\"") << false << false << QStringLiteral("refused");
    }
    void theBlocksFollowStatusAndProof() {
        QFETCH(QString, status);
        QFETCH(QString, queue);
        QFETCH(bool, actions);
        QFETCH(bool, collect);
        QFETCH(QString, proof);
        // Only the id, number and status are given, since the blocks depend on nothing else but
        // the queue. The job fetch stalls in this test, so the page keeps exactly this status
        // while it is checked.
        const QByteArray saved =
            "{\"runs\":[{\"id\":41,\"order_no\":\"K-41\",\"status\":\"" + status.toUtf8() + "\"}]}";
        start(saved.constData(), queue);
        auto screen = open();
        QCOMPARE(screen->showActions(), actions);
        QCOMPARE(screen->showSendCode(), actions); // the send-code row goes with the bottom bar
        QCOMPARE(screen->showCollect(), collect);
        QCOMPARE(screen->proofState(), proof);
        if (proof == QLatin1String("waiting")) {
            QCOMPARE(screen->proofTitle(), QStringLiteral("Delivered — waiting to send"));
            QCOMPARE(screen->proofSubtitle(), QStringLiteral("It is sent by itself when there is signal."));
        } else if (proof == QLatin1String("refused")) {
            QCOMPARE(screen->proofTitle(), QStringLiteral("The store refused this delivery"));
            // The subtitle of a refused proof is the error text stored with it in the queue.
            QCOMPARE(screen->proofSubtitle(), QStringLiteral("Wrong code"));
        }
    }

    // "Do it again" takes the refused proof out of the queue and opens the deliver sheet with its
    // code and cash tick to correct, its photo (a copy of the sheet's own: the queue's goes with
    // the proof) and its location. Closing the sheet leaves the buttons back.
    void doItAgainOpensTheSheetWithThePhotoAndLocation() {
        QTemporaryDir folder;
        const QString queuedPhoto = folder.filePath(QStringLiteral("queued.jpg"));
        QFile file(queuedPhoto);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
        file.close();
        const QString queue =
            QStringLiteral(
                "[{\"uid\":\"1-41\",\"oid\":41,\"order_no\":\"K-41\",\"otp\":\"1234\","
                "\"lat\":12.97,\"lng\":77.59,\"photo\":\"%1\",\"made_at\":\"2026-12-16T09:00:00Z\","
                "\"error\":\"Wrong code\"}]")
                .arg(queuedPhoto);
        start(savedRun, queue);
        auto screen = open();
        QVERIFY(!screen->showActions());
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        auto task = screen->_redo();
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("DeliverSheet"));
        auto *sheet = qobject_cast<DeliverSheet *>(opened.first().at(3).value<QObject *>());
        QVERIFY(sheet);
        QCOMPARE(sheet->code(), QStringLiteral("1234"));
        QVERIFY(sheet->collected()); // a cash-on-delivery proof was confirmed with the cash ticked
        QVERIFY(sheet->photo());
        QVERIFY(sheet->photo()->path != queuedPhoto);
        QVERIFY(QFile::exists(sheet->photo()->path));
        QCOMPARE(sheet->locationState(), DeliverSheet::LocationState::Noted);
        QCOMPARE(sheet->location().lat, 12.97);
        QVERIFY(run()->queue.items().isEmpty());
        QVERIFY(screen->showActions());
        QCOMPARE(screen->proofState(), QString());
        m_run->navigator.closed(opened.first().at(0).toInt());
        await(std::move(task));
        QVERIFY(run()->queue.items().isEmpty());
    }

    // Each retake has a photo of its own: the sheet of one order never shares a file with
    // another's, which a waiting proof may still name when the queue could not copy it.
    void eachRetakeHasItsOwnPhoto() {
        QTemporaryDir folder;
        const QString queue = QStringLiteral("[%1,%2]").arg(
            refusedWithPhoto(41, folder.filePath(QStringLiteral("q41.jpg")), "door of 41"),
            refusedWithPhoto(42, folder.filePath(QStringLiteral("q42.jpg")), "door of 42"));
        start("{'runs':[{'id':41,'order_no':'K-41','status':'dispatched'},"
              "{'id':42,'order_no':'K-42','status':'dispatched'}]}",
              queue);
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QStringList photos;
        for (const qint64 id : {41, 42}) {
            auto screen = open(id);
            auto task = screen->_redo();
            QTRY_COMPARE(opened.last().at(2).toString(), QStringLiteral("DeliverSheet"));
            auto *sheet = qobject_cast<DeliverSheet *>(opened.last().at(3).value<QObject *>());
            QVERIFY(sheet && sheet->photo());
            photos << sheet->photo()->path;
            m_run->navigator.closed(opened.last().at(0).toInt());
            await(std::move(task));
        }
        QVERIFY(photos[0] != photos[1]);
        QCOMPARE(readFile(photos[0]), QByteArray("door of 41"));
        QCOMPARE(readFile(photos[1]), QByteArray("door of 42"));
    }

    // What the partner entered in a sheet that was closed without confirming stays with the
    // order, also for the page opened for it later: the code, the cash tick and the photo.
    void aDismissedSheetLeavesWhatWasEnteredWithTheOrder() {
        start();
        QTemporaryDir folder;
        const QString taken = folder.filePath(QStringLiteral("door_1.jpg"));
        QFile photo(taken);
        QVERIFY(photo.open(QIODevice::WriteOnly) && photo.write("jpeg") == 4);
        photo.close();
        m_app->device->photos->answers = {taken};
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        {
            auto screen = open();
            auto task = screen->_deliver();
            QTRY_COMPARE(opened.count(), 2); // the page, then its sheet
            auto *sheet = qobject_cast<DeliverSheet *>(opened.last().at(3).value<QObject *>());
            QVERIFY(sheet);
            sheet->setCode(QStringLiteral("48"));
            sheet->setCollected(true);
            sheet->takePhoto();
            QTRY_VERIFY(sheet->photo());
            m_run->navigator.closed(opened.last().at(0).toInt());
            await(std::move(task));
        }
        auto again = open();
        auto task = again->_deliver();
        QTRY_COMPARE(opened.count(), 4);
        auto *sheet = qobject_cast<DeliverSheet *>(opened.last().at(3).value<QObject *>());
        QVERIFY(sheet);
        QCOMPARE(sheet->code(), QStringLiteral("48"));
        QVERIFY(sheet->collected());
        QVERIFY(sheet->photo());
        QCOMPARE(sheet->photo()->path, taken);
        m_run->navigator.closed(opened.last().at(0).toInt());
        await(std::move(task));
    }

    void callAndMapOnlyWithTheirFields_data() {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("both") << QByteArray(savedRun)
                              << QStringList{QStringLiteral("tel:+91 98450 12345"),
                                             QStringLiteral("https://maps.example/?q=12.9,77.6")};
        QTest::newRow("neither") << QByteArray(
                                        "{'runs':[{'id':41,'status':'dispatched','phone':'','map':null}]}")
                                 << QStringList();
        // A map link opens in the browser as a web page only: a file, a share or a script never.
        for (const char *map :
             {"file:///C:/Windows/System32/calc.exe", "\\\\\\\\server\\\\share", "javascript:alert(1)"})
            QTest::addRow("a map link %s", map)
                << QByteArray("{'runs':[{'id':41,'status':'dispatched','phone':'100','map':'") + map + "'}]}"
                << QStringList{QStringLiteral("tel:100")};
    }
    void callAndMapOnlyWithTheirFields() {
        QFETCH(QByteArray, saved);
        QFETCH(QStringList, opened);
        start(saved.constData());
        auto screen = open();
        QCOMPARE(screen->showCall(), !opened.isEmpty()); // every row with a link has a phone
        screen->call();
        screen->openMap();
        QStringList urls;
        for (const QUrl &url : std::as_const(m_app->device->urls->opened))
            urls << url.toString();
        QCOMPARE(urls, opened);
    }

    // The sheet opens with the cash to collect; a dismissed sheet changes nothing.
    void theSheetOpensWithTheAmountAndCancelChangesNothing_data() {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<double>("amount");
        QTest::newRow("cash on delivery") << QByteArray(savedRun) << 349.5;
        // There is an amount of 99 but no cod flag, so the sheet asks for 0: the flag decides, not
        // the amount.
        QTest::newRow("prepaid") << QByteArray("{'runs':[{'id':41,'status':'dispatched','collect':99}]}")
                                 << 0.0;
    }
    void theSheetOpensWithTheAmountAndCancelChangesNothing() {
        QFETCH(QByteArray, saved);
        QFETCH(double, amount);
        start(saved.constData());
        auto screen = open();
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QSignalSpy closing(&m_run->navigator, &Navigator::closeRequested);
        auto task = screen->_deliver();
        // No waiting here: _deliver() asks for its sheet before it first gives control back.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("DeliverSheet"));
        auto *sheet = qobject_cast<DeliverSheet *>(opened.first().at(3).value<QObject *>());
        QVERIFY(sheet);
        QCOMPARE(sheet->amount(), amount);
        QCOMPARE(sheet->pickup(), false);
        m_run->navigator.closed(opened.first().at(0).toInt());
        await(std::move(task));
        QVERIFY(!screen->busy());
        QVERIFY(m_run->queue.items().isEmpty());
        QCOMPARE(m_server->requests("POST", deliverPath).size(), 0);
        // A dismissed sheet leaves the page open, with nothing queued and nothing sent.
        QCOMPARE(closing.count(), 0);
        QVERIFY(screen->showActions());
    }

    // Accepted, unreachable, refused: the notice, the queue and whether the page closes.
    void theThreeEndsOfADelivery_data() {
        QTest::addColumn<int>("status"); // 0: the service cannot be reached
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("stillQueued");
        QTest::newRow("accepted") << 200 << QStringLiteral("Delivered ✓") << true << false;
        QTest::newRow("no signal") << 0
                                   << QStringLiteral(
                                          "Saved on this phone — it is sent by itself when there is signal.")
                                   << true << true;
        QTest::newRow("refused") << 422 << QString() << false << false;
    }
    void theThreeEndsOfADelivery() {
        QFETCH(int, status);
        QFETCH(QString, notice);
        QFETCH(bool, closes);
        QFETCH(bool, stillQueued);
        start();
        if (status == 200)
            m_server->on("POST", deliverPath, ScriptedReply::json(200, QByteArray("{}")));
        else if (status)
            m_server->on("POST", deliverPath,
                         ScriptedReply::json(status, jsonText("{'error':'Wrong code'}")));
        m_server->on("GET", jobsPath, ScriptedReply::json(200, jsonText("{'runs':[]}")));
        auto screen = open();
        const int request = screen->request();
        QVERIFY(request > 0);
        if (!status)
            QVERIFY(m_server->refuseConnections(true));

        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QSignalSpy closing(&m_run->navigator, &Navigator::closeRequested);
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        if (status == 200)
            QTRY_COMPARE(m_server->requests("GET", jobPath).size(), 1); // the page's own fetch, which stalls
        m_server->clearRequests();
        auto task = screen->_deliver();
        QCOMPARE(opened.count(), 1);
        m_run->navigator.closed(opened.first().at(0).toInt(), proofResult());
        if (status == 422) {
            QTRY_COMPARE(opened.count(), 2);
            QCOMPARE(opened.last().at(2).toString(), QStringLiteral("NotDeliveredDialog"));
            QCOMPARE(opened.last().at(3).value<QObject *>(), screen.get());
            QCOMPARE(screen->refusal(), QStringLiteral("Wrong code"));
            QCOMPARE(screen->refusalTitle(), QStringLiteral("Not delivered yet"));
            // The refused proof is gone before the dialog shows: the buttons are back.
            QVERIFY(screen->showActions());
            m_run->navigator.closed(opened.last().at(0).toInt());
        }
        await(std::move(task));
        if (status == 422) { // the next try starts where this one was: the location is kept
            auto again = screen->_deliver();
            QTRY_COMPARE(opened.count(), 3);
            auto *sheet = qobject_cast<DeliverSheet *>(opened.last().at(3).value<QObject *>());
            QVERIFY(sheet);
            QCOMPARE(sheet->locationState(), DeliverSheet::LocationState::Noted);
            QCOMPARE(sheet->location().lng, 77.59);
            m_run->navigator.closed(opened.last().at(0).toInt());
            await(std::move(again));
        }

        const QList<ScriptedRequest> sent = m_server->requests("POST", deliverPath);
        if (status) {
            QCOMPARE(sent.size(), 1);
            QStringList fields;
            for (const ScriptedRequest::Part &part : sent.first().parts())
                fields << QString::fromUtf8(part.name + '=' + part.data);
            QCOMPARE(fields, QStringList({QStringLiteral("otp=1234"), QStringLiteral("lat=12.97"),
                                          QStringLiteral("lng=77.59")}));
        }
        QCOMPARE(notices(notes), notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(closing.count(), closes ? 1 : 0);
        if (closes)
            QCOMPARE(closing.first().at(0).toInt(), request);
        QCOMPARE(m_run->queue.forOrder(41).has_value(), stillQueued);
        QCOMPARE(m_server->requests("GET", jobsPath).size(), status == 200 ? 1 : 0);
        if (status == 200) // the refresh no longer lists the order: the page's own news, not fetched
            QCOMPARE(m_server->requests("GET", jobPath).size(), 0);
        QVERIFY(!screen->busy());
    }

    // While a delivery is being handed over the page's actions are inert: no second sheet, no
    // failure report, no code sent; they come back when it has ended.
    void whileADeliveryIsSentThePagesActionsAreInert() {
        start();
        // The delayed answer keeps the page busy long enough for the three calls below to be made
        // during the sending.
        m_server->on("POST", deliverPath, ScriptedReply::json(200, QByteArray("{}")).after(400));
        m_server->on("GET", jobsPath, ScriptedReply::json(200, jsonText("{'runs':[]}")));
        auto screen = open();
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        auto task = screen->_deliver();
        m_run->navigator.closed(opened.first().at(0).toInt(), proofResult());
        QTRY_VERIFY(screen->busy());
        screen->deliver();
        screen->fail();
        screen->sendCode();
        // Gives a wrongly started task time to send its request. It must stay well under the 400
        // of the reply, or the page would no longer be busy.
        QTest::qWait(50);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(m_server->requests("POST", failPath).size(), 0);
        QCOMPARE(m_server->requests("POST", otpPath).size(), 0);
        await(std::move(task));
        QVERIFY(!screen->busy());
    }

    // The page closed while its delivery is being sent: the proof still goes through the queue.
    void aPageClosedWhileItsDeliveryIsSentLosesNothing() {
        start();
        m_server->on("POST", deliverPath, ScriptedReply::json(200, QByteArray("{}")).after(300));
        auto screen = open();
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        auto task = screen->_deliver();
        m_run->navigator.closed(opened.first().at(0).toInt(), proofResult());
        // Waits until the request is on its way, so that the page is destroyed in the middle of
        // the sending and not before it.
        QTRY_COMPARE(m_server->requests("POST", deliverPath).size(), 1);
        // _deliver() is still suspended here and has to finish without its page. The proof then
        // leaves the queue when the answer arrives, after a single request.
        screen.reset();
        await(std::move(task));
        QCOMPARE(m_server->requests("POST", deliverPath).size(), 1);
        QTRY_VERIFY(!m_run->queue.forOrder(41).has_value());
        QVERIFY(!m_run->queue.busy());
    }

    void sendingTheCode_data() {
        QTest::addColumn<int>("status"); // 0: the service cannot be reached
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("sms went out")
            << 200 << jsonText("{'sms':true}")
            << QStringLiteral("Code sent to the customer’s phone. Ask them for it.");
        QTest::newRow("no sms") << 200 << jsonText("{'sms':false}")
                                << QStringLiteral(
                                       "Code made — if the SMS does not come, the store can tell the "
                                       "customer the code.");
        // The server's own message is shown unchanged.
        QTest::newRow("refused") << 429 << jsonText("{'error':'Too many codes today'}")
                                 << QStringLiteral("Too many codes today");
        QTest::newRow("no signal") << 0 << QByteArray()
                                   << QStringLiteral(
                                          "No signal — move to where there is signal to send the code.");
    }
    void sendingTheCode() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, notice);
        start();
        // This record already says otp_sent, so the button reads "Send the code again" in every
        // row, including those where the new request fails.
        m_server->on("GET", jobPath,
                     ScriptedReply::json(
                         200, jsonText("{'job':{'order_no':'K-41','status':'dispatched','otp_sent':true}}")));
        auto screen = open();
        // The first fetch must have ended before the requests are cleared, or it could be counted
        // as the one that follows a sent code.
        QTRY_VERIFY(!screen->loading());
        m_server->clearRequests();
        if (status)
            m_server->on("POST", otpPath, ScriptedReply::json(status, reply));
        else
            QVERIFY(m_server->refuseConnections(true));
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        QSignalSpy busy(screen.get(), &JobScreen::busyChanged);
        await(screen->_sendCode());
        QCOMPARE(notices(notes), QStringList{notice});
        QCOMPARE(busy.count(), 2); // set, then cleared
        QVERIFY(!screen->busy());
        // Only a code that went out fetches the job again.
        QCOMPARE(m_server->requests("GET", jobPath).size(), status == 200 ? 1 : 0);
        QCOMPARE(screen->sendCodeTitle(), QStringLiteral("Send the code again"));
    }

    void reportingAFailure_data() {
        QTest::addColumn<int>("status"); // 0: the service cannot be reached; -1: the dialog is cancelled
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");
        QTest::newRow("noted") << 200 << QStringLiteral("Noted. Bring the goods back to the store.") << true;
        QTest::newRow("refused") << 409 << QStringLiteral("Already delivered") << false;
        // Unlike a delivery, a failure report is not saved for later: without signal the partner
        // gets a message and the page stays open to try again.
        QTest::newRow("no signal") << 0
                                   << QStringLiteral(
                                          "Could not reach KALIVO — check your internet connection.")
                                   << false;
        QTest::newRow("cancelled") << -1 << QString() << false;
    }
    void reportingAFailure() {
        QFETCH(int, status);
        QFETCH(QString, notice);
        QFETCH(bool, closes);
        start();
        if (status > 0)
            m_server->on("POST", failPath,
                         status == 200
                             ? ScriptedReply::json(200, QByteArray("{}"))
                             : ScriptedReply::json(status, jsonText("{'error':'Already delivered'}")));
        auto screen = open();
        if (!status)
            QVERIFY(m_server->refuseConnections(true));
        QSignalSpy opened(&m_run->navigator, &Navigator::openRequested);
        QSignalSpy closing(&m_run->navigator, &Navigator::closeRequested);
        QSignalSpy notes(&m_run->navigator, &Navigator::noticeRequested);
        auto task = screen->_fail();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("FailDialog"));
        // Closing without a value cancels the dialog; a text is the reason, and it must reach the
        // server as the reason field.
        if (status < 0)
            m_run->navigator.closed(opened.first().at(0).toInt());
        else
            m_run->navigator.closed(opened.first().at(0).toInt(), QStringLiteral("Nobody at home"));
        await(std::move(task));
        QCOMPARE(notices(notes), notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(closing.count(), closes ? 1 : 0);
        const QList<ScriptedRequest> sent = m_server->requests("POST", failPath);
        // Neither a cancelled dialog nor a refused connection leaves a recorded request.
        QCOMPARE(sent.size(), status > 0 ? 1 : 0);
        if (!sent.isEmpty())
            QCOMPARE(sent.first().jsonBody().value(QStringLiteral("reason")).toString(),
                     QStringLiteral("Nobody at home"));
        QVERIFY(!screen->busy());
    }

    void textsFollowTheLanguage() {
        start();
        auto screen = open();
        QSignalSpy changed(screen.get(), &JobScreen::changed);
        // The language is reached through a global function and is not part of the fixture that
        // init() rebuilds, so the test sets it back to English itself.
        appLang().set(QStringLiteral("hi"));
        QVERIFY(changed.count() > 0);
        QCOMPARE(screen->deliverText(), t(QStringLiteral("Delivered — enter code")));
        // If the Hindi text were missing and t() gave back its English key, the comparison above
        // would still pass; this one would not.
        QVERIFY(screen->deliverText() != QStringLiteral("Delivered — enter code"));
        appLang().set(QStringLiteral("en"));
    }

private:
    AppRuntime *run() const { return m_run; }
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(TestJobScreen)
#include "tst_job_screen.moc"
