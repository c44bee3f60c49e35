// The proof-of-delivery queue: proofs written to the device with their own photo copy before
// anything is sent, the send pass and what each kind of answer does to an entry, the automatic
// sending, and a stored queue treated as outside input.
#include "api/api.h"
#include "data/pod_queue.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QDir>
#include <QFile>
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

// The queue stores its list under "delivery.pod." followed by the scope, so these two constants
// have to change together. The tests that use a second partner spell out 18@shop in the same way.
const QString kScope = QStringLiteral("17@shop");
const QString kKey = QStringLiteral("delivery.pod.17@shop");

QString deliverPath(int oid) {
    return QStringLiteral("/api/v1/delivery/jobs/%1/deliver").arg(oid);
}

// A file that cannot be opened reads as empty bytes, so a comparison with non-empty bytes also
// shows that the file exists.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates an existing file but creates no folders; a caller that needs a new
// folder makes it first.
bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The names come in the order the JSON value iterates them, so comparing the list checks the order
// of the members as well as their presence.
QStringList memberNames(const Json &entry) {
    QStringList names;
    for (auto it = entry.begin(); it != entry.end(); ++it)
        names << fromStd(it.key());
    return names;
}

// The order of the parts in the body is kept, so the tests also fix the order in which the fields
// are sent.
QList<QByteArray> partNames(const ScriptedRequest &request) {
    QList<QByteArray> names;
    for (const auto &part : request.parts())
        names << part.name;
    return names;
}

} // namespace

class TestPodQueue : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    // Filled by m_device->take(). The queue works on these objects, while the tests go on steering
    // them through m_device, for instance by moving its clock or editing its stored values.
    Platform m_platform;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<PodQueue> m_queue;

    QString support() const { return m_device->folders->appSupport(); }
    // A photo as the camera left it, outside the queue's folder.
    UploadFile taken(const QByteArray &bytes, const QString &name = QStringLiteral("IMG_1.jpg")) {
        const QString path = m_device->folders->temp() + QLatin1Char('/') + name;
        // Calls with the same name overwrite one file. Tests can do that because add has already
        // made its own copy by the time it has been awaited.
        write(path, bytes);
        return UploadFile{QStringLiteral("door.jpg"), path};
    }
    void addProof(int oid, std::optional<UploadFile> photo = std::nullopt,
                  LocationFix at = LocationFix::at(12.5, 77.25, 6)) {
        // An entry's uid is the clock's microseconds, a dash and the order id, and the photo copy
        // is named after it. One microsecond more gives a second proof of the same order a new uid
        // and a new file name. Tests that need two proofs in the same microsecond call add
        // directly.
        m_device->clock->extraMicros += 1;
        // The texts are derived from the order id: 12 gives the order number KV-12 and the code
        // 4312.
        await(m_queue->add(at, oid, QStringLiteral("KV-%1").arg(oid), QStringLiteral("43%1").arg(oid),
                           std::move(photo)));
    }
    // An order that is not queued gives a null value, and indexing that temporary yields null
    // again. A check that a member is null therefore needs another one beside it showing that the
    // entry is there.
    Json entry(int oid) const { return m_queue->forOrder(oid).value_or(Json()); }
    QString storedText() const { return m_device->prefs->values.value(kKey).toString(); }
    // Parsing runs with exceptions off, so missing or broken text gives a discarded value instead
    // of ending the test with an exception.
    Json stored() const { return Json::parse(storedText().toStdString(), nullptr, false); }
    void store(const QByteArray &list) {
        // The list has to be in place before load reads it. Going around add lets a test plant
        // entries of a shape or with a path that add would not write.
        m_device->prefs->values.insert(kKey, QString::fromUtf8(list));
        await(m_queue->load(kScope));
    }
    // A, B (refused) and C, as the pass cases need them.
    void storeABC() {
        // B's non-null error is what marks it as refused, so waiting() counts two of the three. A
        // stands first, which makes its answer decide what happens to C.
        store(
            R"([{"uid":"1-1","oid":1,"order_no":"A","otp":"111","lat":null,"lng":null,"photo":null,"made_at":"x","error":null},)"
            R"({"uid":"2-2","oid":2,"order_no":"B","otp":"222","lat":null,"lng":null,"photo":null,"made_at":"x","error":"Wrong code","code":"otp"},)"
            R"({"uid":"3-3","oid":3,"order_no":"C","otp":"333","lat":null,"lng":null,"photo":null,"made_at":"x","error":null}])");
    }
    // Keeps the queue's order, so comparisons check position too. An entry without an oid shows up
    // as 0.
    QList<qint64> oids() const {
        QList<qint64> list;
        for (const Json &e : m_queue->items())
            list << e.value("oid", qint64(0));
        return list;
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        // A failed check in init makes Qt Test skip the test itself, so no test runs against a
        // server that is not listening.
        QVERIFY(m_server->isListening());
        m_device = std::make_unique<FakePlatform>();
        m_platform = m_device->take();
        m_api = std::make_unique<Api>(m_http, m_server->origin());
        // The sign-in under which the passes run; the tests about a change of partner replace it
        // later.
        m_api->setToken(QStringLiteral("tok"));
        m_queue = std::make_unique<PodQueue>(*m_platform.prefs, *m_platform.clock, *m_platform.folders);
        // Gives the queue its scope before anything is added. The device is new, so the list
        // starts empty.
        await(m_queue->load(kScope));
    }
    void cleanup() {
        // Taken down in the reverse order of init: the queue uses the platform's objects and the
        // Api, and the Api talks to the server, so users go before what they use.
        m_queue.reset();
        m_api.reset();
        m_platform = {};
        m_device.reset();
        m_server.reset();
    }

    void addWritesTheEntryAndItsPhotoCopyAtOnce() {
        // Created after init has loaded the queue, so the signal from that load is not counted.
        QSignalSpy changed(m_queue.get(), &PodQueue::changed);
        // The spaces are needed: a hex escape takes every hex digit that follows, and the d of
        // door would become part of \xd8. The bytes are not valid UTF-8, so a copy made by way of
        // text would differ.
        const UploadFile photo = taken("\xff\xd8 door \xff\xd9");
        await(m_queue->add(LocationFix::at(12.5, 77.25, 6), 12, QStringLiteral("KV-12"),
                           QStringLiteral("4321"), photo));

        QCOMPARE(m_queue->items().size(), 1);
        const Json e = m_queue->items().first();
        QCOMPARE(memberNames(e),
                 QStringList({QStringLiteral("uid"), QStringLiteral("oid"), QStringLiteral("order_no"),
                              QStringLiteral("otp"), QStringLiteral("lat"), QStringLiteral("lng"),
                              QStringLiteral("photo"), QStringLiteral("made_at"), QStringLiteral("error")}));
        // The fake clock stands still between add and this line, so reading it again gives the
        // microseconds that add used.
        const QString uid = QString::number(m_device->clock->microsSinceEpoch()) + QStringLiteral("-12");
        QCOMPARE(fromStd(e["uid"].get<std::string>()), uid);
        QCOMPARE_JSON(e["oid"], Json(12));
        QCOMPARE_JSON(e["order_no"], Json("KV-12"));
        QCOMPARE_JSON(e["otp"], Json("4321"));
        QCOMPARE_JSON(e["lat"], Json(12.5));
        QCOMPARE_JSON(e["lng"], Json(77.25));
        // Written in UTC with milliseconds, which is coarser than the microseconds in the uid.
        QCOMPARE_JSON(e["made_at"], Json("2026-12-16T09:00:00.000Z"));
        QVERIFY(e["error"].is_null());

        // The queue's own copy, with a forward slash, holding the photo's bytes.
        const QString copy = support() + QStringLiteral("/pod_") + uid + QStringLiteral(".jpg");
        QCOMPARE(fromStd(e["photo"].get<std::string>()), copy);
        QCOMPARE(readAll(copy), readAll(photo.path));
        // The star after .jpg also matches names with something appended, so a temporary file left
        // beside the copy would make the count 2.
        QVERIFY(QDir(support()).entryList({QStringLiteral("*.jpg*")}, QDir::Files).size() ==
                1); // nothing aside

        QCOMPARE_JSON(stored(), Json::array({e})); // on the device when add returns
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_queue->waiting(), 1);
    }

    void aProofWithoutFixOrPhotoHasNulls() {
        // An empty LocationFix stands for no known position. The members stay in the entry as
        // nulls, and the pass later leaves the matching parts out.
        addProof(5, std::nullopt, LocationFix{});
        const Json e = entry(5);
        QVERIFY(e["lat"].is_null() && e["lng"].is_null() && e["photo"].is_null());
    }

    void aPhotoThatCannotBeCopiedKeepsItsOwnPath() {
        // The source file does not exist, so copying fails. The proof is queued all the same and
        // is not lost along with its photo.
        addProof(5, UploadFile{QStringLiteral("door.jpg"), QStringLiteral("/nonexistent/IMG_9.jpg")});
        QCOMPARE_JSON(entry(5)["photo"], Json("/nonexistent/IMG_9.jpg"));
    }

    // The new proof replaces the old one of the order, and the old copy goes; also when both
    // were made in the same microsecond and so share the copy's name.
    void aNewProofReplacesTheOrdersOldOne_data() {
        QTest::addColumn<int>("microsLater");
        QTest::newRow("later") << 1;
        QTest::newRow("same microsecond") << 0;
    }
    void aNewProofReplacesTheOrdersOldOne() {
        QFETCH(int, microsLater);
        addProof(7, taken("other order"));
        await(m_queue->add(LocationFix{}, 12, QStringLiteral("KV-12"), QStringLiteral("1"), taken("first")));
        m_server->on("POST", deliverPath(12),
                     ScriptedReply::json(422, QByteArray(R"({"error":"Wrong code"})")));
        m_server->on("POST", deliverPath(7), ScriptedReply::json(422, QByteArray("{}")));
        await(m_queue->sendAll(*m_api));
        const QString oldCopy = fromStd(entry(12)["photo"].get<std::string>());
        QCOMPARE_JSON(entry(12)["error"], Json("Wrong code"));

        m_device->clock->extraMicros += microsLater;
        await(m_queue->add(LocationFix{}, 12, QStringLiteral("KV-12"), QStringLiteral("2"), taken("second")));
        QCOMPARE(oids(), QList<qint64>({7, 12}));
        const Json fresh = entry(12);
        QCOMPARE_JSON(fresh["otp"], Json("2"));
        QVERIFY(fresh["error"].is_null());
        const QString newCopy = fromStd(fresh["photo"].get<std::string>());
        QCOMPARE(readAll(newCopy), QByteArray("second"));
        QCOMPARE(QFile::exists(oldCopy), oldCopy == newCopy);
        QVERIFY(QFile::exists(fromStd(entry(7)["photo"].get<std::string>())));
        QCOMPARE(stored().size(), std::size_t(2));
    }

    void removeDeletesTheEntryAndItsCopy() {
        addProof(3, taken("3"));
        addProof(4, taken("4"));
        const Json e = entry(3);
        const QString copy = fromStd(e["photo"].get<std::string>());
        QSignalSpy changed(m_queue.get(), &PodQueue::changed);
        await(m_queue->remove(fromStd(e["uid"].get<std::string>())));
        // Only the entry with the given uid goes; order 4 was added separately and stays.
        QCOMPARE(oids(), QList<qint64>{4});
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(stored().size(), std::size_t(1));

        m_device->prefs->values.remove(kKey);
        await(m_queue->remove(QStringLiteral("no-such-uid"))); // changes nothing, still saves
        QCOMPARE(oids(), QList<qint64>{4});
        QCOMPARE(stored().size(), std::size_t(1));
        // One signal for the remove that found its entry and one for the remove that matched
        // nothing.
        QCOMPARE(changed.count(), 2);
    }

    void loadTakesOnlyAListOfRecords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("two records") << QStringLiteral(R"([{"uid":"1-1","oid":1},{"uid":"2-2","oid":2}])")
                                     << 2;
        QTest::newRow("empty list") << QStringLiteral("[]") << 0;
        // One element that is not a record rejects the whole list, so the count is 0 and not 1.
        QTest::newRow("mixed") << QStringLiteral(R"([{"uid":"1-1","oid":1},"x"])") << 0;
        QTest::newRow("broken") << QStringLiteral(R"([{"uid":"1-1")") << 0;
        QTest::newRow("a record") << QStringLiteral(R"({"uid":"1-1"})") << 0;
        QTest::newRow("nothing stored") << QString() << 0;
    }
    void loadTakesOnlyAListOfRecords() {
        QFETCH(QString, text);
        QFETCH(int, count);
        // Without an entry beforehand, the rows that expect 0 could not show that load clears what
        // was there.
        addProof(9); // the previous queue goes in any case
        // A null text means the key is not written at all, which is the state of a partner who has
        // never queued anything.
        if (!text.isNull())
            m_device->prefs->values.insert(QStringLiteral("delivery.pod.18@shop"), text);
        QSignalSpy changed(m_queue.get(), &PodQueue::changed);
        await(m_queue->load(QStringLiteral("18@shop")));
        QCOMPARE(m_queue->scope(), QStringLiteral("18@shop"));
        QCOMPARE(m_queue->items().size(), count);
        // Exactly one signal per load, also when the stored text is rejected or missing.
        QCOMPARE(changed.count(), 1);
    }

    void eachPartnerHasTheirOwnQueue() {
        addProof(1);
        await(m_queue->load(QStringLiteral("18@shop")));
        QVERIFY(m_queue->items().isEmpty());
        addProof(2);
        // Going back reads the first partner's list from its own key, untouched by the proof that
        // was added under 18@shop in between.
        await(m_queue->load(kScope));
        QCOMPARE(oids(), QList<qint64>{1});
        QCOMPARE_JSON(m_queue->forOrder(1).value()["oid"], Json(1));
        QVERIFY(!m_queue->forOrder(2));
    }

    // What one pass sends: otp, then lat and lng when known, then the photo; the uid as the
    // Idempotency-Key so that a repeat gets the first answer.
    void aPassSendsEachWaitingProof() {
        m_server->on("POST", deliverPath(12), ScriptedReply::json(200, QByteArray(R"({"ok":true})")));
        addProof(12, taken("\xff\xd8 jpeg \xff\xd9"));
        const Json e = entry(12);
        const QString copy = fromStd(e["photo"].get<std::string>());

        const QList<qint64> sent = await(m_queue->sendAll(*m_api));
        // The result lists the order ids that were delivered, not the uids.
        QCOMPARE(sent, QList<qint64>{12});
        QVERIFY(m_queue->items().isEmpty());
        QVERIFY(!QFile::exists(copy));
        // An emptied queue is stored as an empty list.
        QCOMPARE_JSON(stored(), Json::array());

        const ScriptedRequest request = m_server->last();
        QCOMPARE(request.path, deliverPath(12));
        QCOMPARE(request.header("idempotency-key"), QByteArray(e["uid"].get<std::string>().c_str()));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(partNames(request), QList<QByteArray>({"otp", "lat", "lng", "photo"}));
        const auto parts = request.parts();
        QCOMPARE(parts[0].data, QByteArray("4312"));
        QCOMPARE(parts[1].data, QByteArray("12.5"));
        QCOMPARE(parts[2].data, QByteArray("77.25"));
        // This name is neither the camera's IMG_1.jpg nor the copy's pod_ name. The entry holds
        // just the photo's path, so the name does not come from the entry either.
        QCOMPARE(parts[3].fileName, QByteArray("door.jpg"));
        QCOMPARE(parts[3].data, QByteArray("\xff\xd8 jpeg \xff\xd9"));
    }

    void whatIsSentWhenFixOrPhotoIsMissing_data() {
        QTest::addColumn<bool>("fix");
        QTest::addColumn<bool>("photoGone");
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::newRow("no fix: only otp and the photo")
            << false << false << QList<QByteArray>({"otp", "photo"});
        QTest::newRow("photo deleted before the pass")
            << true << true << QList<QByteArray>({"otp", "lat", "lng"});
        QTest::newRow("neither: only otp") << false << true << QList<QByteArray>({"otp"});
    }
    void whatIsSentWhenFixOrPhotoIsMissing() {
        QFETCH(bool, fix);
        QFETCH(bool, photoGone);
        QFETCH(QList<QByteArray>, parts);
        m_server->on("POST", deliverPath(4), ScriptedReply::json(200, QByteArray("{}")));
        addProof(4, taken("photo"), fix ? LocationFix::at(1.5, 2.5, 3) : LocationFix{});
        // Removed after add, so the entry still names a file that is gone. The proof is then sent
        // without the photo part, unlike a photo that exists but cannot be read, which holds its
        // proof back.
        if (photoGone)
            QVERIFY(QFile::remove(fromStd(entry(4)["photo"].get<std::string>())));
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{4});
        QCOMPARE(partNames(m_server->last()), parts);
    }

    void noAnswerEndsThePassAndChangesNothing() {
        storeABC();
        // Kept as text and parsed again for the comparison below, so that a difference in
        // formatting alone does not count as a change.
        const QString before = storedText();
        m_server->on("POST", deliverPath(1), ScriptedReply::dropConnection());
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{});
        QCOMPARE(m_server->requests("POST", deliverPath(2)).size(), 0); // B is refused: never tried
        QCOMPARE(m_server->requests("POST", deliverPath(3)).size(), 0); // C waits for the next pass
        QCOMPARE(oids(), QList<qint64>({1, 2, 3}));
        QCOMPARE(m_queue->waiting(), 2);
        QCOMPARE_JSON(stored(), Json::parse(before.toStdString()));
        // A pass that breaks off must clear its busy state too, or no later pass could start.
        QVERIFY(!m_queue->busy());
    }

    void aRefusalMarksTheEntryAndThePassGoesOn() {
        storeABC();
        m_server->on(
            "POST", deliverPath(1),
            ScriptedReply::json(
                422, QByteArray(R"({"error":"Customer code does not match","code":"otp_mismatch"})")));
        m_server->on("POST", deliverPath(3), ScriptedReply::json(200, QByteArray("{}")));
        // C comes after the refused A and is still delivered; A is missing from the result because
        // it was not.
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{3});
        QCOMPARE(m_server->requests("POST", deliverPath(2)).size(), 0);
        QCOMPARE(oids(), QList<qint64>({1, 2}));
        const Json a = entry(1);
        QCOMPARE_JSON(a["error"], Json("Customer code does not match"));
        // A freshly added entry has no code member; the refusal adds it from the answer.
        QCOMPARE_JSON(a["code"], Json("otp_mismatch"));
        // A and B both carry an error now and C is gone, so nothing waits although two entries
        // remain.
        QCOMPARE(m_queue->waiting(), 0);
        QCOMPARE_JSON(stored()[0]["error"], Json("Customer code does not match"));

        // A refused entry is never sent again.
        m_server->clearRequests();
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{});
        QCOMPARE(m_server->count(), 0);
    }

    void aTokenRefusedEndsThePass() {
        storeABC();
        // A 401 concerns the sign-in and not the proof. A therefore stays unmarked, and C, which
        // would go out with the same token, is not tried although its reply is ready.
        m_server->on("POST", deliverPath(1),
                     ScriptedReply::json(401, QByteArray(R"({"error":"Sign in again"})")));
        m_server->on("POST", deliverPath(3), ScriptedReply::json(200, QByteArray("{}")));
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{});
        QCOMPARE(m_server->requests("POST", deliverPath(3)).size(), 0);
        QVERIFY(entry(1)["error"].is_null());
        QVERIFY(entry(3)["error"].is_null());
        QCOMPARE(m_queue->waiting(), 2);
    }

    // The store refusing the proof (a 4xx) marks it refused with the service's message; the
    // service failing for now (5xx, 408, 429) or an answer that is not the service's (a Wi-Fi
    // portal's page, a redirect) is no refusal: the proof waits, the pass ends as without signal,
    // and the next pass sends it again under the same key.
    void eachAnswerRefusesOrKeepsTheProof_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal"); // empty: the proof still waits
        const QByteArray proxyPage = "<html><body><h1>Bad Gateway</h1></body></html>";
        QTest::newRow("403") << 403 << QByteArray(R"({"error":"Not your order"})")
                             << QStringLiteral("Not your order");
        QTest::newRow("404 page") << 404 << QByteArray("<html>Not Found</html>")
                                  << QStringLiteral("Something went wrong (404).");
        QTest::newRow("409 detail") << 409 << QByteArray(R"({"detail":"Already delivered"})")
                                    << QStringLiteral("Already delivered");
        QTest::newRow("422 error over detail")
            << 422 << QByteArray(R"({"error":"Oops","detail":"x"})") << QStringLiteral("Oops");
        QTest::newRow("500 proxy page") << 500 << proxyPage << QString();
        QTest::newRow("500 with an error") << 500 << QByteArray(R"({"error":"Oops"})") << QString();
        QTest::newRow("502 proxy page") << 502 << proxyPage << QString();
        QTest::newRow("503 with a detail") << 503 << QByteArray(R"({"detail":"Try later"})") << QString();
        QTest::newRow("504 empty") << 504 << QByteArray() << QString();
        QTest::newRow("408") << 408 << QByteArray("<html>Request Timeout</html>") << QString();
        QTest::newRow("429") << 429 << QByteArray(R"({"error":"Slow down"})") << QString();
        QTest::newRow("200 portal page")
            << 200 << QByteArray("<html>Sign in to the Wi-Fi</html>") << QString();
        QTest::newRow("302 to a login page") << 302 << QByteArray("<html>Moved</html>") << QString();
    }
    void eachAnswerRefusesOrKeepsTheProof() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        m_server->on("POST", deliverPath(8),
                     ScriptedReply::text(status, body, "text/html").withHeader("Location", "/login"));
        m_server->on("POST", deliverPath(9), ScriptedReply::json(200, QByteArray(R"({"ok":true})")));
        addProof(8, taken("door of 8"));
        addProof(9);
        const QString uid = fromStd(entry(8)["uid"].get<std::string>());
        const QString copy = fromStd(entry(8)["photo"].get<std::string>());
        const QList<qint64> sent = await(m_queue->sendAll(*m_api));
        if (refusal.isEmpty()) {
            QCOMPARE(sent, QList<qint64>{});
            QVERIFY(entry(8)["error"].is_null());
            QVERIFY(QFile::exists(copy));
            QCOMPARE(m_queue->waiting(), 2);
            QCOMPARE(m_server->requests("POST", deliverPath(9)).size(), 0); // the pass ended
            // The next pass carries the same proof under the same key, and the service's record of
            // it is what takes it out of the queue.
            m_server->on("POST", deliverPath(8), ScriptedReply::json(200, QByteArray(R"({"ok":true})")));
            QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>({8, 9}));
            const QList<ScriptedRequest> tries = m_server->requests("POST", deliverPath(8));
            QCOMPARE(tries.size(), 2);
            QCOMPARE(tries[0].header("idempotency-key"), uid.toUtf8());
            QCOMPARE(tries[1].header("idempotency-key"), uid.toUtf8());
            QCOMPARE(partNames(tries[1]), partNames(tries[0]));
            QVERIFY(!QFile::exists(copy));
        } else {
            QCOMPARE(sent, QList<qint64>{9});
            QCOMPARE_JSON(entry(8)["error"], Json(toStd(refusal)));
            QCOMPARE(m_queue->waiting(), 0);
        }
        QCOMPARE(m_server->requests("GET", QStringLiteral("/login")).size(), 0);
    }

    // Listeners hear when a pass begins and ends (the queue button shows a sync icon meanwhile),
    // also for a pass of one proof and for one that meets no signal.
    void theBusyStateIsAnnounced_data() {
        QTest::addColumn<bool>("signal");
        QTest::newRow("one proof sent") << true;
        QTest::newRow("no signal") << false;
    }
    void theBusyStateIsAnnounced() {
        QFETCH(bool, signal);
        m_server->on("POST", deliverPath(1),
                     signal ? ScriptedReply::json(200, QByteArray("{}")).after(300)
                            : ScriptedReply::dropConnection().after(300));
        addProof(1);
        QList<bool> heard;
        connect(m_queue.get(), &PodQueue::changed, this, [&heard, this] { heard << m_queue->busy(); });
        auto pass = m_queue->sendAll(*m_api);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(heard, QList<bool>{true}); // while the proof is on its way
        await(std::move(pass));
        QVERIFY(!heard.isEmpty() && !heard.last());
        QCOMPARE(m_queue->waiting(), signal ? 0 : 1);
    }

    // One pass at a time; a proof added during a pass waits for the next one.
    void aPassWorksOnASnapshotAndNeverOverlaps() {
        // The answer is held back for 200 ms, which keeps the pass open while the lines below act
        // in the middle of it.
        m_server->on("POST", deliverPath(1), ScriptedReply::json(200, QByteArray("{}")).after(200));
        m_server->on("POST", deliverPath(2), ScriptedReply::json(200, QByteArray("{}")));
        addProof(1);
        auto pass = m_queue->sendAll(*m_api);
        // sendAll marks the queue busy before it first waits, so even a call made straight
        // afterwards finds the pass running.
        QVERIFY(m_queue->busy());
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{}); // at once
        // Order 2 joins the list while the pass is waiting for its answer. When the pass ends it
        // may take out order 1 alone; writing back its snapshot would lose order 2.
        addProof(2);
        QCOMPARE(await(std::move(pass)), QList<qint64>{1});
        QVERIFY(!m_queue->busy());
        QCOMPARE(oids(), QList<qint64>{2});
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{2});
    }

    void automaticSendingEvery20Seconds() {
        QList<QList<qint64>> reported;
        m_queue->startAuto(*m_api, [&reported](QList<qint64> sent) { reported << sent; });
        m_queue->startAuto(*m_api, [&reported](QList<qint64> sent) { reported << sent; }); // replaces
        QCOMPARE(m_device->clock->runningTimers(), 1);
        m_device->clock->advance(20s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0); // nothing waits: no pass

        m_server->on("POST", deliverPath(6), ScriptedReply::json(422, QByteArray("{}")));
        addProof(6);
        m_device->clock->advance(19s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
        m_device->clock->advance(1s);
        QVERIFY(m_server->waitForRequests(1));
        QTRY_COMPARE(m_queue->waiting(), 0); // refused: nothing was sent, nothing reported
        QVERIFY(reported.isEmpty());

        m_server->on("POST", deliverPath(7), ScriptedReply::json(200, QByteArray("{}")));
        addProof(7);
        m_device->clock->advance(20s);
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported.first(), QList<qint64>{7});

        m_queue->stopAuto();
        QCOMPARE(m_device->clock->runningTimers(), 0);
    }

    // A stored queue is outside input: the only files ever deleted are the queue's own copies.
    void onlyTheQueuesOwnCopiesAreEverDeleted_data() {
        QTest::addColumn<QString>("where"); // relative to the fake device's root folder
        QTest::newRow("a copy's name outside the folder") << QStringLiteral("temp/pod_1-1.jpg");
        QTest::newRow("another file in the folder") << QStringLiteral("support/prefs.db");
        QTest::newRow("a look-alike name") << QStringLiteral("support/pod_1-1.jpg.bak");
        // As text this path begins with the queue's folder, but it leads to temp. A comparison of
        // prefixes without resolving the dots would take it for an own copy.
        QTest::newRow("climbing out of the folder") << QStringLiteral("support/../temp/pod_2-2.jpg");
        QTest::newRow("a folder below it") << QStringLiteral("support/sub/pod_3-3.jpg");
    }
    void onlyTheQueuesOwnCopiesAreEverDeleted() {
        QFETCH(QString, where);
        const QString path = m_device->folders->root.path() + QLatin1Char('/') + where;
        // Some rows need a folder that does not exist yet, such as support/sub, and write creates
        // none.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(write(path, "keep me"));
        const std::string p = toStd(path);
        Json list = Json::array();
        // All three entries name the same file, and each leaves the queue by another way: order 1
        // is removed, order 2 is sent and order 3 is replaced. Each of these ways deletes an own
        // copy, so each has to spare this file.
        for (int oid : {1, 2, 3})
            list.push_back(
                {{"uid", std::to_string(oid)}, {"oid", oid}, {"otp", "1"}, {"photo", p}, {"error", nullptr}});
        store(QByteArray::fromStdString(list.dump()));
        m_server->on("POST", deliverPath(2), ScriptedReply::json(200, QByteArray("{}")));
        // The refusal keeps order 3 in the queue after the pass, so that addProof has an old entry
        // to replace.
        m_server->on("POST", deliverPath(3), ScriptedReply::json(503, QByteArray("{}")));

        await(m_queue->remove(QStringLiteral("1")));                 // removed
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{2}); // sent
        addProof(3);                                                 // replaced
        QCOMPARE(oids(), QList<qint64>{3});
        QCOMPARE(readAll(path), QByteArray("keep me"));
    }

    // A half-open connection ends at the inactivity limit; the next tick sends the proof.
    void aStalledUploadEndsThePassAndTheNextTickSends() {
        // Shortens the wait for the stalled connection so that the test does not take long; this
        // limit runs in real time and not on the fake clock.
        m_api->setInactivityLimit(300ms);
        m_server->on("POST", deliverPath(4), ScriptedReply::stall());
        addProof(4);
        // The callback may be empty: the second tick delivers a proof without anyone to report to.
        m_queue->startAuto(*m_api, {});
        m_device->clock->advance(20s);
        QVERIFY(m_server->waitForRequests(1));
        QTRY_VERIFY(!m_queue->busy());
        // Running into the limit counts as no answer, so the proof keeps no error and is due again
        // at the next tick.
        QCOMPARE(m_queue->waiting(), 1);

        // Scripting the same path again replaces the stalled reply.
        m_server->on("POST", deliverPath(4), ScriptedReply::json(200, QByteArray("{}")));
        m_device->clock->advance(20s);
        QTRY_VERIFY(m_queue->items().isEmpty());
    }

    // A photo that is there but cannot be read keeps its proof waiting; the proofs behind it go.
    void anUnreadablePhotoKeepsItsProofAndThePassGoesOn() {
        const QString unreadable = m_device->folders->temp() + QStringLiteral("/pod_9-1.jpg");
        QVERIFY(QDir().mkpath(unreadable)); // a folder by that name: it exists, it cannot be read
        const std::string path = toStd(unreadable);
        Json list = Json::array();
        // The unreadable photo belongs to the first entry, so the delivery of order 3 proves that
        // the pass went past it.
        list.push_back({{"uid", "9-1"}, {"oid", 1}, {"otp", "111"}, {"photo", path}, {"error", nullptr}});
        list.push_back({{"uid", "9-3"}, {"oid", 3}, {"otp", "333"}, {"photo", nullptr}, {"error", nullptr}});
        store(QByteArray::fromStdString(list.dump()));
        m_server->on("POST", deliverPath(1), ScriptedReply::json(200, QByteArray("{}")));
        m_server->on("POST", deliverPath(3), ScriptedReply::json(200, QByteArray("{}")));
        QCOMPARE(await(m_queue->sendAll(*m_api)), QList<qint64>{3});
        QCOMPARE(m_server->requests("POST", deliverPath(1)).size(), 0);
        QCOMPARE(oids(), QList<qint64>{1});
        QVERIFY(entry(1)["error"].is_null()); // still waiting, not refused
    }

    // A pass never carries one partner's proofs under another partner's sign-in or into another
    // partner's queue: what was under way when the partner changed is the last upload of it.
    void aPassEndsWhenThePartnerChanges_data() {
        QTest::addColumn<bool>("anotherToken"); // else another partner's queue is loaded
        QTest::newRow("another partner signs in") << true;
        QTest::newRow("another partner's queue is loaded") << false;
    }
    void aPassEndsWhenThePartnerChanges() {
        QFETCH(bool, anotherToken);
        storeABC();
        // The delay leaves time to change the partner while A's upload is under way.
        m_server->on("POST", deliverPath(1), ScriptedReply::json(200, QByteArray("{}")).after(200));
        m_server->on("POST", deliverPath(3), ScriptedReply::json(200, QByteArray("{}")));
        auto pass = m_queue->sendAll(*m_api);
        // Waits until A's request has arrived. A change made earlier could stop the pass before
        // its first upload and would test something else.
        QVERIFY(m_server->waitForRequests(1));
        if (anotherToken)
            m_api->setToken(QStringLiteral("another partner's"));
        else
            await(m_queue->load(QStringLiteral("18@shop")));
        // The result is not compared; what counts is that C, next in line after the refused B,
        // never reached the server.
        await(std::move(pass));
        QTest::qWait(50);
        QCOMPARE(m_server->requests("POST", deliverPath(3)).size(), 0);
        QVERIFY(!m_queue->busy());
    }

    void theTimerSendsNothingUnderAnotherPartnersSignIn() {
        m_server->on("POST", deliverPath(5), ScriptedReply::json(200, QByteArray("{}")));
        addProof(5);
        m_queue->startAuto(*m_api, {});
        // The timer was started under the first token, and the change comes before its first tick.
        // The tick must then send nothing and leave the proof waiting, without marking it as
        // refused.
        m_api->setToken(QStringLiteral("another partner's"));
        m_device->clock->advance(20s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
        QCOMPARE(m_queue->waiting(), 1);
    }

    void withAFailingStoreTheQueueLivesInMemory() {
        // Switched on after init, so the queue was loaded normally and only what follows meets the
        // failing store.
        m_device->prefs->failing = true;
        addProof(1, taken("p"));
        QCOMPARE(m_queue->waiting(), 1);
        // Loading replaces the list in memory with what the store yields, so the proof that could
        // not be saved is gone.
        await(m_queue->load(kScope));
        QVERIFY(m_queue->items().isEmpty());
    }
};

// Runs the slots under a QCoreApplication: no display is needed, but there is an event loop for
// the network, the signals and the waits.
QTEST_GUILESS_MAIN(TestPodQueue)
#include "tst_pod_queue.moc"
