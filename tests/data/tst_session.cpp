// The session: restoring from the device, signing in and out, checking with the service, and
// going online, against a scripted service and a fake device.
#include "api/api.h"
#include "data/session.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {

// The same two keys are used in both stores: the token belongs in the secrets, the record in the
// preferences. A token found under this key in the preferences is the plain text case that the
// tests below expect to be moved or removed.
const QString kToken = QStringLiteral("delivery.token");
const QString kMe = QStringLiteral("delivery.me");
// Its id and business give the scope 17@shop, and online starts false, so a test that goes online
// can see the change and a failed attempt can be seen to leave it alone.
const QByteArray kMeRecord = R"({"id":17,"business":"shop","name":"Asha","partner":true,"online":false,"active":true,"vehicle":"bike"})";

} // namespace

// Each test first fills the fake device, then scripts the service, and only then awaits the
// session's init(), which reads both. The network manager is shared by the whole run; everything
// else is built anew for each test and each data row.
class TestSession : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;
    // The session is built on references to the Api and to the stores in the platform, so it is
    // declared last and would be destroyed first even if cleanup() did not run.
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    Platform m_platform;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Session> m_session;

    // Gives the device both halves of a stored sign-in. It must run before the session's init(),
    // because that is when they are read; the token alone or the record alone is covered by
    // separate tests.
    void storeSignedIn() {
        m_device->secrets->secrets.insert(kToken, QStringLiteral("tok-1"));
        m_device->prefs->values.insert(kMe, QString::fromUtf8(kMeRecord));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no stored value,
    // scripted answer or signal count carries over. The session made here has restored nothing
    // yet: tests await its own init() for that.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_device = std::make_unique<FakePlatform>();
        // The platform hands the stores to the session, while the tests go on reaching them
        // through m_device to plant values and look at what was saved.
        m_platform = m_device->take();
        m_api = std::make_unique<Api>(m_http, m_server->origin());
        m_session = std::make_unique<Session>(*m_api, *m_platform.prefs, *m_platform.secrets);
    }
    // Takes things down in the reverse order of init(): the session goes before the Api and stores
    // it refers to, and the server goes last, after everything that could still be talking to it.
    void cleanup() {
        m_session.reset();
        m_api.reset();
        m_platform = {};
        m_device.reset();
        m_server.reset();
    }

    // A number id and a text id both become plain text before the @. A missing member leaves its
    // side empty but keeps the separator, so {"id":3} gives "3@" and not "3".
    void scopeJoinsIdAndBusiness_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("scope");
        QTest::newRow("number id") << QByteArray(R"({"id":17,"business":"shop"})") << QStringLiteral("17@shop");
        QTest::newRow("text id") << QByteArray(R"({"id":"p-9","business":"Fresh Mart"})") << QStringLiteral("p-9@Fresh Mart");
        QTest::newRow("no id") << QByteArray(R"({"business":"shop"})") << QStringLiteral("@shop");
        QTest::newRow("no business") << QByteArray(R"({"id":3})") << QStringLiteral("3@");
    }
    void scopeJoinsIdAndBusiness() {
        QFETCH(QByteArray, me);
        QFETCH(QString, scope);
        m_device->secrets->secrets.insert(kToken, QStringLiteral("t"));
        m_device->prefs->values.insert(kMe, QString::fromUtf8(me));
        m_server->setFallback(ScriptedReply::stall()); // the background check never answers
        await(m_session->init());
        QCOMPARE(m_session->scope(), scope);
    }

    // Read without awaiting init(), so this is the scope of a session that has no record at all.
    void signedOutScopeIsJustTheSeparator() { QCOMPARE(m_session->scope(), QStringLiteral("@")); }

    // The text "true" and the number 1 must both read as false, and only the JSON value true
    // counts. The active flag is the control: it shows that the record was loaded and the other
    // two were not false merely because it was missing.
    void flagsCountOnlyWhenExactlyTrue() {
        m_device->secrets->secrets.insert(kToken, QStringLiteral("t"));
        m_device->prefs->values.insert(kMe, QStringLiteral(R"({"partner":"true","online":1,"active":true})"));
        m_server->setFallback(ScriptedReply::stall());
        await(m_session->init());
        QVERIFY(!m_session->partner());
        QVERIFY(!m_session->online());
        QVERIFY(m_session->active());
    }

    // Restoring must not wait for the network: init() finishes with the stored record, and the
    // service's record replaces it later. The spy is made before init() so that it catches both
    // changes, one for each record, which is why the count is 2.
    void initRestoresAStoredPartnerAndChecksInTheBackground() {
        storeSignedIn();
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                     ScriptedReply::json(200, QByteArray(R"({"me":{"id":17,"business":"shop","name":"Asha B","active":true}})")));
        QSignalSpy changed(m_session.get(), &Session::changed);
        await(m_session->init());
        QVERIFY(m_session->ready());
        QCOMPARE(m_session->name(), QStringLiteral("Asha")); // the stored record first
        QCOMPARE(m_api->token(), std::optional<QString>(QStringLiteral("tok-1")));
        QVERIFY(m_server->waitForRequests(1));
        // The reply is handled in the event loop after init() has returned, so this has to poll; a
        // plain compare could still see the stored name.
        QTRY_COMPARE(m_session->name(), QStringLiteral("Asha B")); // then the service's
        QCOMPARE(changed.count(), 2);
    }

    // The token decides whether anyone is signed in. Without one the record is not used, and no
    // check goes to the service, as the request count of 0 shows.
    void aStoredRecordWithoutATokenIsIgnored() {
        m_device->prefs->values.insert(kMe, QString::fromUtf8(kMeRecord));
        await(m_session->init());
        QVERIFY(m_session->ready());
        QVERIFY(!m_session->me());
        QCOMPARE(m_server->count(), 0);
    }

    // The first row does not parse; the other two are valid JSON but not objects. All three must
    // end the same way: init() completes, ready() is true and there is no record, even though a
    // token is stored.
    void aBrokenStoredRecordLeavesTheRecordEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << QStringLiteral("{oops");
        QTest::newRow("array") << QStringLiteral("[1,2]");
        QTest::newRow("text") << QStringLiteral("\"me\"");
    }
    void aBrokenStoredRecordLeavesTheRecordEmpty() {
        QFETCH(QString, stored);
        m_device->secrets->secrets.insert(kToken, QStringLiteral("tok-1"));
        m_device->prefs->values.insert(kMe, stored);
        await(m_session->init());
        QVERIFY(m_session->ready());
        QVERIFY(!m_session->me());
    }

    // Both halves are stored, but the preferences fail when used. The failure must not escape from
    // init() or leave the session unready; it ends as signed out.
    void aFailingDeviceStoreGivesASignedOutPartner() {
        storeSignedIn();
        m_device->prefs->failing = true;
        await(m_session->init());
        QVERIFY(m_session->ready());
        QVERIFY(!m_session->me());
    }

    // The token starts in the preferences and the secrets are empty. After init() it is in use,
    // saved in the secrets and gone from the preferences, and the stored record is restored in the
    // same pass.
    void aPlainTextTokenMovesIntoProtectedStorage() {
        m_device->prefs->values.insert(kToken, QStringLiteral("plain-tok"));
        m_device->prefs->values.insert(kMe, QString::fromUtf8(kMeRecord));
        m_server->setFallback(ScriptedReply::stall());
        await(m_session->init());
        QCOMPARE(m_api->token(), std::optional<QString>(QStringLiteral("plain-tok")));
        QCOMPARE(m_device->secrets->secrets.value(kToken), QStringLiteral("plain-tok"));
        QVERIFY(!m_device->prefs->values.contains(kToken));
        QCOMPARE(m_session->name(), QStringLiteral("Asha"));
    }

    // Without a keyring the token is never left in plain text: it is kept for this run only.
    void withoutAKeyringThePlainTokenIsRemovedAndKeptInMemory() {
        m_device->secrets->available = false;
        m_device->prefs->values.insert(kToken, QStringLiteral("plain-tok"));
        m_device->prefs->values.insert(kMe, QString::fromUtf8(kMeRecord));
        m_server->setFallback(ScriptedReply::stall());
        await(m_session->init());
        QCOMPARE(m_api->token(), std::optional<QString>(QStringLiteral("plain-tok")));
        QVERIFY(!m_device->prefs->values.contains(kToken));
        QVERIFY(m_session->me());
    }

    void signInSendsTheTrimmedLinkAndKeepsThePartner_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("spaces") << QStringLiteral("  https://x/delivery/run/abc  ");
        QTest::newRow("trailing line break") << QStringLiteral("https://x/delivery/run/abc\r\n");
        QTest::newRow("tabs and breaks") << QStringLiteral("\n\thttps://x/delivery/run/abc\t");
    }
    void signInSendsTheTrimmedLinkAndKeepsThePartner() {
        QFETCH(QString, typed);
        await(m_session->init());
        // The record is spliced in as raw JSON, so the reply reads {"token":"tok-new","me":{...}}
        // and the scope expected below comes from kMeRecord.
        m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"),
                     ScriptedReply::json(200, QByteArray(R"({"token":"tok-new","me":)") + kMeRecord + '}'));
        m_server->setFallback(ScriptedReply::stall());
        QSignalSpy changed(m_session.get(), &Session::changed);
        // An empty result means success; on failure the result holds the text to show.
        QCOMPARE(await(m_session->signIn(typed)), std::nullopt);
        QCOMPARE(m_server->last().jsonBody().value(QStringLiteral("link")).toString(),
                 QStringLiteral("https://x/delivery/run/abc"));
        QCOMPARE(m_api->token(), std::optional<QString>(QStringLiteral("tok-new")));
        QCOMPARE(m_session->scope(), QStringLiteral("17@shop"));
        QCOMPARE(m_device->secrets->secrets.value(kToken), QStringLiteral("tok-new"));
        QVERIFY(m_device->prefs->values.value(kMe).toString().contains(QLatin1String("Asha")));
        // The token and the record both change, but listeners are told once for the whole sign-in.
        QCOMPARE(changed.count(), 1);
    }

    // A refusal shows the service's own error text. A 200 reply whose me is missing or is not an
    // object is no sign-in, and gives the same text as having no network. Status 0 is this table's
    // mark for refused connections.
    void signInFailuresGiveTheTextToShow_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString unreachable = QStringLiteral("Could not reach KALIVO — check your internet connection.");
        QTest::newRow("refused link") << 404 << QByteArray(R"({"error":"This link has expired."})") << QStringLiteral("This link has expired.");
        QTest::newRow("reply without me") << 200 << QByteArray(R"({"token":"t"})") << unreachable;
        QTest::newRow("reply with me not a record") << 200 << QByteArray(R"({"token":"t","me":[1]})") << unreachable;
        QTest::newRow("no network") << 0 << QByteArray() << unreachable;
    }
    void signInFailuresGiveTheTextToShow() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        await(m_session->init());
        if (status)
            m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"), ScriptedReply::json(status, body));
        else
            m_server->refuseConnections(true);
        // Made after init(), so only a signal from the failed sign-in could raise the count above
        // 0.
        QSignalSpy changed(m_session.get(), &Session::changed);
        QCOMPARE(await(m_session->signIn(QStringLiteral("abc"))), std::optional<QString>(message));
        QVERIFY(!m_session->me());
        QVERIFY(!m_api->token());
        QCOMPARE(changed.count(), 0);
    }

    void refreshMeRefusedSignsOut_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    // The refusal arrives through the background check that init() starts, not through a direct
    // call, so the test polls until the record is gone. The token and both stored values are then
    // checked at once and must be gone by that time too.
    void refreshMeRefusedSignsOut() {
        QFETCH(int, status);
        storeSignedIn();
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(status, QByteArray("{}")));
        await(m_session->init());
        QTRY_VERIFY(!m_session->me());
        QVERIFY(!m_api->token());
        QVERIFY(!m_device->secrets->secrets.contains(kToken));
        QVERIFY(!m_device->prefs->values.contains(kMe));
        QCOMPARE(await(m_session->refreshMe()), false);
    }

    // A result of true does not mean that a new record came: being offline and a reply without me
    // also give true and keep the old name. Only the 500 row gives false, and even then the
    // partner stays signed in, as the token check at the end shows.
    void refreshMeOtherOutcomes_data() {
        QTest::addColumn<int>("status"); // 0: no network
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("fresh record") << 200 << QByteArray(R"({"me":{"id":17,"business":"shop","name":"New"}})") << true << QStringLiteral("New");
        QTest::newRow("offline keeps the record") << 0 << QByteArray() << true << QStringLiteral("Asha");
        QTest::newRow("500 keeps the record") << 500 << QByteArray() << false << QStringLiteral("Asha");
        QTest::newRow("reply without me") << 200 << QByteArray("{}") << true << QStringLiteral("Asha");
    }
    void refreshMeOtherOutcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        QFETCH(QString, name);
        storeSignedIn();
        // The stall is for one request and is meant for the background check, which leaves the
        // answer scripted below for the direct refreshMe() call.
        m_server->once("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::stall());
        await(m_session->init()); // its background check stalls and is left alone
        if (status)
            m_server->on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(status, body));
        else
            m_server->refuseConnections(true);
        QCOMPARE(await(m_session->refreshMe()), result);
        QCOMPARE(m_session->name(), name);
        QVERIFY(m_api->token());
    }

    // A check that was asked for one partner never lands on the next one: neither the old
    // partner's record nor a refusal of the old partner's token (which would sign out the next).
    void aLateCheckAfterSignOutAndSignInIsDropped_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("the old record") << 200 << QByteArray(R"({"me":{"id":17,"business":"shop","name":"Old"}})");
        QTest::newRow("the old token refused") << 401 << QByteArray(R"({"error":"Sign in again"})");
    }
    void aLateCheckAfterSignOutAndSignInIsDropped() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        storeSignedIn();
        // The delay keeps the first partner's check open while that partner signs out and the next
        // signs in, so its answer comes due when the session already belongs to someone else.
        m_server->once("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(status, body).after(300));
        await(m_session->init());
        await(m_session->signOut());
        m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"),
                     ScriptedReply::json(200, QByteArray(R"({"token":"tok-2","me":{"id":18,"business":"shop","name":"Ravi","active":true}})")));
        QCOMPARE(await(m_session->signIn(QStringLiteral("b"))), std::nullopt);
        // The wait of 500 outlasts the delay of 300, so the late answer has had its chance to
        // land. Without the wait the checks below could pass before it arrived.
        QTest::qWait(500);
        QCOMPARE(m_session->name(), QStringLiteral("Ravi"));
        QCOMPARE(m_session->scope(), QStringLiteral("18@shop"));
        QCOMPARE(m_api->token(), std::optional<QString>(QStringLiteral("tok-2")));
    }

    // The reply carries only the online flag, so it has to be merged into the record rather than
    // replace it. The check on init() is stalled so that no record from the service interferes.
    void setOnlineKeepsEveryOtherMember() {
        storeSignedIn();
        m_server->once("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::stall());
        await(m_session->init());
        m_server->on("POST", QStringLiteral("/api/v1/delivery/online"), ScriptedReply::json(200, QByteArray(R"({"online":true})")));
        QCOMPARE(await(m_session->setOnline(true)), std::nullopt);
        QCOMPARE(m_server->last().body, QByteArray(R"({"on":true})"));
        // The expected record is the stored one with a single member changed. Comparing whole
        // dumps means that losing any other member, such as vehicle, fails the test, both for the
        // record in memory and for the saved copy.
        Json expected = Json::parse(kMeRecord.toStdString());
        expected["online"] = true;
        QCOMPARE(fromStd(m_session->me()->dump()), fromStd(expected.dump()));
        QCOMPARE(m_device->prefs->values.value(kMe).toString(), fromStd(expected.dump()));
    }

    void setOnlineFailuresKeepTheRecord_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 409 << QStringLiteral("Finish your runs first.");
        QTest::newRow("no network") << 0 << QStringLiteral("Could not reach KALIVO — check your internet connection.");
    }
    // The stored record has online as false, so the last check fails if the flag is switched on
    // before the service has agreed.
    void setOnlineFailuresKeepTheRecord() {
        QFETCH(int, status);
        QFETCH(QString, message);
        storeSignedIn();
        m_server->once("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::stall());
        await(m_session->init());
        if (status)
            m_server->on("POST", QStringLiteral("/api/v1/delivery/online"),
                         ScriptedReply::json(status, QByteArray(R"({"error":"Finish your runs first."})")));
        else
            m_server->refuseConnections(true);
        QCOMPARE(await(m_session->setOnline(true)), std::optional<QString>(message));
        QVERIFY(!m_session->online());
    }

    void signOutForgetsEverythingAndTellsListeners() {
        storeSignedIn();
        // Puts a plain text token beside the protected one. By the end of sign-out neither may
        // remain, or a later start could find a token to restore.
        m_device->prefs->values.insert(kToken, QStringLiteral("left-over"));
        m_server->setFallback(ScriptedReply::stall());
        await(m_session->init());
        // Made after init(), so the count of 1 below belongs to signOut() alone.
        QSignalSpy changed(m_session.get(), &Session::changed);
        await(m_session->signOut());
        QVERIFY(!m_session->me());
        QVERIFY(!m_api->token());
        QVERIFY(m_device->secrets->secrets.isEmpty());
        QVERIFY(!m_device->prefs->values.contains(kMe));
        QVERIFY(!m_device->prefs->values.contains(kToken));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_session->scope(), QStringLiteral("@"));
    }
};

// Runs the tests with an event loop but no GUI, which is enough here: the network replies, timers
// and signals need the loop, and nothing opens a window.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
