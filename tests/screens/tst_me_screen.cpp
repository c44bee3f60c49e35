// The Me tab's controller on a fake device: the profile lines, the business card, the sign-out
// note that follows the proof queue, and sign-out through its dialog.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "screens/me_screen.h"
#include "support/await.h"
#include "support/app_fixture.h"

#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
// Has no 'online' field, and a partner with this record counts as offline when signing out.
const QByteArray asha =
    jsonText("{'id':17,'business':'Fresh Mart','name':'Asha','active':true,'partner':true}");
// The key holds the partner's id and business, 17 and Fresh Mart as in the record above. If either
// differed, the stored proof would not be found for this partner.
const QString queueKey = QStringLiteral("delivery.pod.17@Fresh Mart");
// The stored form of a queue with a single waiting proof; its uid, 1-41, is the handle used to
// remove it.
const QString oneProof = QStringLiteral("[{\"uid\":\"1-41\",\"oid\":41,\"order_no\":\"K-41\",\"otp\":"
                                        "\"1234\",\"lat\":12.9,\"lng\":77.6,\"photo\":\"\","
                                        "\"made_at\":\"2026-12-16T09:00:00Z\",\"error\":\"\"}]");
const QString waitingNote =
    QStringLiteral("Deliveries still waiting stay on this phone and are sent when you sign in here again.");
} // namespace

// Runs the controller on a started app that is already signed in. A test first prepares the stored
// values and the scripted replies, then calls startWith(), then makes the screen on the runtime's
// root.
class TestMeScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // These three only point into what the fixture owns and are not valid once cleanup() has run.
    ScriptedServer *m_server = nullptr;
    FakePlatform *m_device = nullptr;
    FakePrefs *m_prefs = nullptr;

    // The record has to be stored before start(), since the app takes its signed-in partner from
    // the device while starting.
    AppRuntime *startWith(const QByteArray &me) {
        m_app->storeSignedIn(me);
        m_prefs = m_device->prefs;
        return m_app->start();
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_device = m_app->device.get();
        // Requests a test has not scripted get the stalling reply, so the app's background
        // requests do not change the state under test.
        m_server->setFallback(ScriptedReply::stall());
    }
    void cleanup() { m_app.reset(); }

    void theProfileShowsWhatTheRecordHas_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("business");
        // Without 'partner' the role reads as store delivery, and the vehicle follows after a dot.
        // The missing phone and rating give empty texts.
        QTest::newRow("store rider on a motorbike")
            << jsonText("{'id':5,'business':'Fresh Mart','name':'Ravi','active':true,'vehicle':'Splendor'}")
            << QStringLiteral("Store delivery · Splendor") << QString() << QString()
            << QStringLiteral("Fresh Mart");
        // The rating line joins two fields: 4.8 and 12 become "★ 4.8 (12)".
        QTest::newRow("gig partner with everything")
            << jsonText("{'id':6,'business':'Fresh "
                        "Mart','name':'Asha','active':true,'partner':true,'vehicle':'bike',"
                        "'phone':'+91 98450 12345','rating':4.8,'ratings':12}")
            << QStringLiteral("Delivery partner · bike") << QStringLiteral("+91 98450 12345")
            << QStringLiteral("★ 4.8 (12)") << QStringLiteral("Fresh Mart");
        // The rating comes as text here and is accepted as well; without a count the brackets are
        // left out. A null vehicle leaves the role with no trailing dot.
        QTest::newRow("no business, rating without its count")
            << jsonText("{'id':7,'name':'Dev','active':true,'partner':true,'rating':'4.5','vehicle':null}")
            << QStringLiteral("Delivery partner") << QString() << QStringLiteral("★ 4.5") << QString();
    }
    void theProfileShowsWhatTheRecordHas() {
        QFETCH(QByteArray, me);
        QFETCH(QString, role);
        QFETCH(QString, phone);
        QFETCH(QString, rating);
        QFETCH(QString, business);
        AppRuntime *run = startWith(me);
        MeScreen screen(*run->root);
        QCOMPARE(screen.role(), role);
        QCOMPARE(screen.phone(), phone);
        QCOMPARE(screen.rating(), rating);
        QCOMPARE(screen.business(), business);
    }

    void theSignOutNoteFollowsTheQueue() {
        // Put in place before the start, so that the queue already holds the proof when the screen
        // is made.
        m_device->prefs->values.insert(queueKey, oneProof);
        AppRuntime *run = startWith(asha);
        MeScreen screen(*run->root);
        QCOMPARE(run->queue.items().size(), 1);
        QCOMPARE(screen.signOutNote(), waitingNote);
        // Made after the first reading of the note, so it counts only what the removal causes.
        QSignalSpy changed(&screen, &MeScreen::changed);
        await(run->queue.remove(QStringLiteral("1-41")));
        // At least one signal is asked for, not an exact number: a view needs to be told, and
        // being told twice does no harm.
        QVERIFY(changed.count() > 0);
        QVERIFY(screen.signOutNote().isEmpty());
    }

    // The dialog answers through the navigator: yes, no, or nothing when dismissed.
    void onlyAYesSignsOut_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancel") << QVariant(false) << false;
        // An invalid QVariant stands for a dialog closed without an answer and must count as a no.
        QTest::newRow("dismissed") << QVariant() << false;
        QTest::newRow("sign out") << QVariant(true) << true;
    }
    void onlyAYesSignsOut() {
        QFETCH(QVariant, answer);
        QFETCH(bool, signedOut);
        m_device->prefs->values.insert(queueKey, oneProof);
        AppRuntime *run = startWith(asha);
        // Both are set running so that a sign-out has something to stop; the checks below read the
        // same two flags.
        run->jobs.start(run->api);
        run->queue.startAuto(run->api, {});
        MeScreen screen(*run->root);
        QSignalSpy opened(&run->navigator, &Navigator::openRequested);

        screen.signOut();
        QCOMPARE(opened.count(), 1);
        // The request to open carries the dialog's id first and its name third. The id is what
        // closed() needs to bring the answer back to the waiting sign-out.
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("MeSignOutDialog"));
        // Stays on from the tap until the answer has been dealt with, which is what turns the
        // second tap away.
        QVERIFY(screen.signingOut());
        screen.signOut(); // a second tap while the dialog is open asks nothing more
        QCOMPARE(opened.count(), 1);

        run->navigator.closed(opened.first().at(0).toInt(), answer);
        QTRY_VERIFY(!screen.signingOut());
        // With a yes, signedOut is true and both must have stopped; with a no or a dismissal both
        // must still run.
        QCOMPARE(run->jobs.running(), !signedOut);
        QCOMPARE(run->queue.autoRunning(), !signedOut);
        QCOMPARE(run->root->screen(), signedOut ? DeliveryApp::Screen::Login : DeliveryApp::Screen::Home);
        // The queued proof stays on the device either way, for the next sign-in.
        QCOMPARE(m_prefs->values.value(queueKey).toString(), oneProof);
    }

    // An online partner who signs out is reported offline first, so the store stops offering
    // them jobs; a service that does not answer holds the sign-out only a few seconds, and its
    // late answer does not bring the partner back.
    void signingOutWhileOnlineTellsTheServiceFirst_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("the service answers") << true;
        QTest::newRow("the service does not answer") << false;
    }
    // Two time limits are at play: the scripted answer is late in real time, while the app's
    // patience runs on the device's fake clock.
    void signingOutWhileOnlineTellsTheServiceFirst() {
        QFETCH(bool, answers);
        const QString online = QStringLiteral("/api/v1/delivery/online");
        m_server->on("POST", online,
                     answers ? ScriptedReply::json(200, QByteArray("{\"online\":false}"))
                             : ScriptedReply::json(200, QByteArray("{\"online\":false}")).after(600));
        AppRuntime *run = startWith(
            jsonText("{'id':17,'business':'Fresh Mart','name':'Asha','active':true,'partner':true,'online':true}"));
        MeScreen screen(*run->root);
        QSignalSpy opened(&run->navigator, &Navigator::openRequested);
        screen.signOut();
        run->navigator.closed(opened.first().at(0).toInt(), true);
        QTRY_COMPARE(m_server->requests("POST", online).size(), 1);
        // The default of true makes a body without 'on' fail as well, instead of passing as false.
        QCOMPARE(m_server->requests("POST", online).first().jsonBody().value(QStringLiteral("on")).toBool(true), false);
        if (!answers) {
            QTest::qWait(100);
            QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home); // still waiting for the answer
            // Moves the fake clock past the limit at once, so the test does not have to wait 4
            // real seconds.
            m_device->clock->advance(std::chrono::seconds(4));
        }
        QTRY_COMPARE(run->root->screen(), DeliveryApp::Screen::Login);
        // 800 ms is more than the 600 ms delay, so the late answer has arrived before the session
        // is checked.
        QTest::qWait(800); // a late answer changes nothing
        QVERIFY(!run->session.me());
        // The stored profile has to be gone too, otherwise the next start would find a partner
        // again.
        QVERIFY(!m_prefs->values.contains(QStringLiteral("delivery.me")));
    }

    // The counterpart of the online case: with no 'online' in the record, the sign-out goes ahead
    // without a report.
    void signingOutWhileOfflineAsksNothing() {
        AppRuntime *run = startWith(asha);
        MeScreen screen(*run->root);
        QSignalSpy opened(&run->navigator, &Navigator::openRequested);
        screen.signOut();
        run->navigator.closed(opened.first().at(0).toInt(), true);
        QTRY_COMPARE(run->root->screen(), DeliveryApp::Screen::Login);
        QCOMPARE(m_server->requests("POST", QStringLiteral("/api/v1/delivery/online")).size(), 0);
    }
};

QTEST_MAIN(TestMeScreen)
#include "tst_me_screen.moc"
