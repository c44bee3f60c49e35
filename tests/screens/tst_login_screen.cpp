// Tests of the login screen's controller: the empty field, one request however fast the partner
// taps, refusals and lost signal shown in the partner's language, pasting, the sign-in that an
// incoming link started, the join page, and a screen that goes away while it waits.
#include "delivery_app.h"
#include "i18n/i18n.h"
#include "main.h"
#include "screens/login_screen.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
// The route scripted on the test server; the tests also pick out sign-in requests by this same
// path.
const QString signInPath = QStringLiteral("/api/v1/delivery/signin");
// A complete successful answer: a token and the partner's record. After it the session has a me().
const QByteArray signedIn =
    R"({"token":"tok-1","me":{"id":17,"business":"shop","name":"Asha","active":true}})";
// The host in this link differs from the scripted server's origin. The sign-in still reaches the
// scripted server, because the link travels in the body of the POST and does not decide where the
// request goes.
const QString runLink = QStringLiteral("https://shop.example/delivery/run/abc123");
} // namespace

// Drives the controller directly, with no view. Server, device, runtime, app and screen are built
// anew for each test row, so request counts start at 0 and no session carries over.
class TestLoginScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<AppRuntime> m_run;
    std::unique_ptr<DeliveryApp> m_app;
    std::unique_ptr<LoginScreen> m_screen;

private Q_SLOTS:
    // Builds from the bottom up: the runtime takes the device's platform and the server's origin,
    // the app takes the runtime's context, and the screen takes the app.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_device = std::make_unique<FakePlatform>();
        m_run = std::make_unique<AppRuntime>(m_device->take(), m_server->origin());
        m_app = std::make_unique<DeliveryApp>(m_run->context());
        m_screen = std::make_unique<LoginScreen>(*m_app);
    }
    // Takes things down in the reverse of init(), so the screen goes before the app it refers to
    // and the app before its runtime. The language is shared by the whole process and not rebuilt
    // by init(), so it is put back to English here.
    void cleanup() {
        m_screen.reset();
        m_app.reset();
        m_run.reset();
        m_device.reset();
        m_server.reset();
        appLang().set(QStringLiteral("en"));
    }

    void startsReadyWithItsTexts() {
        QVERIFY(!m_screen->busy());
        QVERIFY(m_screen->canSubmit());
        QVERIFY(!m_screen->hasError());
        QVERIFY(!m_screen->signingInWithLink());
        // The hint is built from the service's own origin, so it has to be compared with the
        // server's address of this run and not with a fixed text.
        QCOMPARE(m_screen->linkHint(), m_server->origin() + QStringLiteral("/delivery/run/…"));
        QCOMPARE(m_screen->signInText(), QStringLiteral("Sign in"));
    }

    void anEmptyFieldSendsNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Spaces, a line break and a tab count as empty, although the text has a length of 5.
        QTest::newRow("white space only") << QStringLiteral("  \n\t ");
    }
    void anEmptyFieldSendsNothing() {
        QFETCH(QString, text);
        m_screen->setLink(text);
        await(m_screen->_submit());
        QCOMPARE(m_screen->error(), QStringLiteral("Paste the delivery link the store sent you."));
        QVERIFY(!m_screen->busy());
        // Gives a request sent by mistake time to arrive; without the pause a count of 0 would
        // prove little.
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
    }

    void twoQuickSubmitsSendOneRequest() {
        // The 200 ms delay keeps the first sign-in open while the second submit is made.
        m_server->on("POST", signInPath, ScriptedReply::json(200, signedIn).after(200));
        m_screen->setLink(runLink);
        // Started but not awaited: the coroutine runs up to its first wait, so busy is already on
        // in the next check.
        auto first = m_screen->_submit();
        QVERIFY(m_screen->busy());
        QVERIFY(!m_screen->canSubmit());
        await(m_screen->_submit()); // returns at once: a sign-in is under way
        // A task can be moved but not copied, hence the move. The request count is read after
        // this, when both submits have ended.
        await(std::move(first));
        QCOMPARE(m_server->requests("POST", signInPath).size(), 1);
        QCOMPARE(m_server->last().jsonBody().value(QStringLiteral("link")).toString(), runLink);
        QVERIFY(!m_screen->busy());
        QVERIFY(!m_screen->hasError());
        QVERIFY(m_run->session.me().has_value());
    }

    void failuresShowTheirMessage_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused runLink") << true << QStringLiteral("This delivery link has expired.");
        QTest::newRow("no network") << false
                                    << QStringLiteral(
                                           "Could not reach KALIVO — check your internet connection.");
    }
    // Both kinds of failure have to end the same way: a message, the field unchanged and the
    // button usable again. A refusal shows the text from the service's answer; a lost connection
    // has no answer, so the app supplies its own text.
    void failuresShowTheirMessage() {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        if (refused)
            m_server->on(
                "POST", signInPath,
                ScriptedReply::json(400, QByteArray(R"({"error":"This delivery link has expired."})")));
        else
            QVERIFY(m_server->refuseConnections(true));
        // The spaces and the line break are there on purpose: they would reveal a submit that
        // writes a trimmed link back into the field.
        const QString typed = QStringLiteral("  ") + runLink + QStringLiteral("\n");
        m_screen->setLink(typed);
        // Made after setLink(), so it counts the changes of the submit alone.
        QSignalSpy busy(m_screen.get(), &LoginScreen::busyChanged);
        await(m_screen->_submit());
        QCOMPARE(m_screen->error(), message);
        QCOMPARE(m_screen->link(), typed); // the field keeps what the partner typed
        QVERIFY(m_screen->canSubmit());
        QCOMPARE(busy.count(), 2); // on, then off again
    }

    // The refusal arrives while the language is English and the language changes afterwards. The
    // message can only turn to Hindi if it is translated again when shown, not once when the
    // failure came in.
    void messagesFollowTheLanguage() {
        const QByteArray catalog =
            R"({"hi": {"This delivery link has expired.": "यह डिलीवरी लिंक समाप्त हो गया है।",
                                              "Sign in": "साइन इन करें"}})";
        QVERIFY(loadCatalog(catalog));
        m_server->on("POST", signInPath,
                     ScriptedReply::json(400, QByteArray(R"({"error":"This delivery link has expired."})")));
        m_screen->setLink(runLink);
        await(m_screen->_submit());
        QCOMPARE(m_screen->error(), QStringLiteral("This delivery link has expired."));

        // A change of language changes the shown texts at once, the message and the field kept.
        QSignalSpy texts(m_screen.get(), &LoginScreen::textsChanged);
        // The error has its own signal beside textsChanged, and one change of language has to
        // raise each of them once.
        QSignalSpy errors(m_screen.get(), &LoginScreen::errorChanged);
        appLang().set(QStringLiteral("hi"));
        QCOMPARE(texts.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(m_screen->error(), QStringLiteral("यह डिलीवरी लिंक समाप्त हो गया है।"));
        QCOMPARE(m_screen->signInText(), QStringLiteral("साइन इन करें"));
        QCOMPARE(m_screen->link(), runLink);
        // The catalog outlives the fixture, so one without entries is loaded before the next test.
        QVERIFY(loadCatalog("{}"));
    }

    void pastingTrimsAndDoesNotSignIn_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        QTest::newRow("trailing line break") << runLink + QStringLiteral("\r\n") << runLink;
        QTest::newRow("surrounding spaces")
            << QStringLiteral("  ") + runLink + QStringLiteral("  ") << runLink;
        // An empty clipboard must not wipe the field: the text set before the paste is still
        // there.
        QTest::newRow("nothing on the clipboard") << QString() << QStringLiteral("typed");
    }
    // Starts from a field that already holds text, which shows that a paste replaces it and does
    // not append to it.
    void pastingTrimsAndDoesNotSignIn() {
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        m_device->clipboard->content = clipboard;
        m_screen->setLink(QStringLiteral("typed"));
        m_screen->_paste();
        QCOMPARE(m_screen->link(), field);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
    }

    // No request is involved: the screen watches the runtime's value. A value turns the flag on,
    // nullopt turns it off, which makes two changes.
    void showsASignInStartedByALink() {
        QSignalSpy changed(m_screen.get(), &LoginScreen::signingInWithLinkChanged);
        m_run->velk.velkSignInLink.set(QStringLiteral("tok-from-runLink"));
        QVERIFY(m_screen->signingInWithLink());
        m_run->velk.velkSignInLink.set(std::nullopt);
        QVERIFY(!m_screen->signingInWithLink());
        QCOMPARE(changed.count(), 2);
    }

    void joinOpensTheJoinPage() {
        m_screen->join();
        // Compares the whole list, so a second page opened by the same call would fail too.
        QCOMPARE(m_device->urls->opened,
                 QList<QUrl>{QUrl(m_server->origin() + QStringLiteral("/porter/join"))});
    }

    void aScreenGoneWhileWaitingIsLeftAlone() {
        // The refusal is held back for 150 ms, so it comes in after the screen has been destroyed.
        m_server->on("POST", signInPath,
                     ScriptedReply::json(400, QByteArray(R"({"error":"No."})")).after(150));
        m_screen->setLink(runLink);
        bool done = false;
        // Takes the task and the flag as parameters, since a coroutine keeps its parameters in its
        // own frame. It sets the flag once the submit has ended, which is how the test learns of
        // it without holding the task.
        auto drive = [](QCoro::Task<> task, bool *finished) -> QCoro::Task<> {
            co_await std::move(task);
            *finished = true;
        };
        drive(m_screen->_submit(), &done);
        // The submit is still waiting for its answer here. When it resumes it must not touch the
        // screen's members, as they no longer exist.
        m_screen.reset(); // the root replaced the screen
        testing::waitUntil(done, 5000);
        QCOMPARE(m_server->count(), 1);
    }
};

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
