// The login screen through the real views, offscreen: taps on the sign-in button, the paste
// button, refusals in the partner's language, the empty field and a sign-in started by a runLink.
#include "i18n/i18n.h"
#include "main.h"
#include "support/await.h"
#include "support/scene.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using testing::await;

namespace {
// The sign-in route, scripted by the tests and used to pick sign-in requests from the others.
const QString signInPath = QStringLiteral("/api/v1/delivery/signin");
const QByteArray signedIn =
    R"({"token":"tok-1","me":{"id":17,"business":"shop","name":"Asha","active":true}})";
const QString runLink = QStringLiteral("https://shop.example/delivery/run/abc123");
} // namespace

class TestLoginView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // A plain pointer handed over by startApp(); it is not deleted here, and init() sets it again
    // for the next test.
    AppRuntime *m_run = nullptr;

    // Gives null when there is no such item. The tests use that to see that the login screen has
    // gone, while textOf() needs an item that exists.
    QQuickItem *find(const char *name) const {
        return m_run->rootItem->findChild<QQuickItem *>(QLatin1String(name));
    }
    QString textOf(const char *name) const { return find(name)->property("text").toString(); }

    // Has to return void, because QVERIFY leaves the function with a plain return when it fails.
    void click(QQuickItem *item) { QVERIFY(testing::click(*m_window, item)); }
    // Types through real key events, so the field must have the focus first; keys sent earlier
    // would go elsewhere. Suited to Latin-1 text such as the link, since toLatin1() gives 0 for
    // characters beyond that range.
    void type(const QString &text) {
        click(find("login-link"));
        QTRY_VERIFY(find("login-link")->hasActiveFocus());
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }

    // Requests to the delivery service; the family of apps' own services (placements) are
    // asked beside them from the start.
    int deliveryRequests() const {
        // Counts by the start of the path: a POST to the sign-in route adds 1, a request to
        // another service adds 0.
        int n = 0;
        for (const ScriptedRequest &r : m_server->requests())
            n += r.path.startsWith(QLatin1String("/api/v1/delivery")) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    // The window has to be exposed before the app starts in it, so that items are laid out and can
    // take clicks.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Starting is asynchronous; the runtime and its rootItem can be used once the task has
        // ended.
        auto started = startApp(m_device->take(), *m_engine, m_window.get(), m_server->origin());
        m_run = await(std::move(started));
        // The root may build its first screen twice; wait until only the shown one is left.
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(QStringLiteral("login-screen")).size(), 1);
    }
    // The server goes last, so it is still there while the engine and the window are taken down.
    // The language is shared by the process and goes back to English for the next test.
    void cleanup() {
        m_engine.reset();
        m_window.reset();
        m_device.reset();
        m_server.reset();
        appLang().set(QStringLiteral("en"));
    }

    // The link field is left with Tab as any field is, on to "Sign in": a link holds no tabs, and
    // the keyboard (and a screen reader's user) is never held in the box.
    void tabLeavesTheLinkField() {
        type(QStringLiteral("abc"));
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QTRY_VERIFY(!find("login-link")->hasActiveFocus());
        QVERIFY(find("login-go")->hasActiveFocus());
        QCOMPARE(textOf("login-link"), QStringLiteral("abc"));
        QTest::keyClick(m_window.get(), Qt::Key_Backtab);
        QTRY_VERIFY(find("login-link")->hasActiveFocus());
        QCOMPARE(textOf("login-link"), QStringLiteral("abc"));
    }

    void twoQuickTapsSendOneRequest() {
        // 300 ms leave room for the second click while the first sign-in is still waiting.
        m_server->on("POST", signInPath, ScriptedReply::json(200, signedIn).after(300));
        type(runLink);
        QQuickItem *go = find("login-go");
        click(go);
        click(go);
        QVERIFY(!go->isEnabled());
        // The button went with the login screen, so the go pointer must not be used after this
        // wait.
        QTRY_VERIFY(!find("login-screen")); // signed in: the root moved on
        QCOMPARE(m_server->requests("POST", signInPath).size(), 1);
    }

    void aPastedLinkIsTrimmedAndSignsIn() {
        m_server->on("POST", signInPath, ScriptedReply::json(200, signedIn));
        m_device->clipboard->content = runLink + QStringLiteral("\n");
        click(find("login-paste"));
        QTRY_COMPARE(textOf("login-link"), runLink);
        // Time for a request sent by mistake to arrive before the count is read.
        QTest::qWait(50);
        QCOMPARE(deliveryRequests(), 0); // pasting alone does not sign in
        click(find("login-go"));
        QTRY_VERIFY(!find("login-screen"));
        // Reads what was sent, not what the field showed: the line break from the clipboard must
        // be missing in the request too.
        QCOMPARE(m_server->requests("POST", signInPath).last().jsonBody().value(QStringLiteral("link")).toString(),
                 runLink);
    }

    void aRefusalKeepsTheTextAndShowsTheTranslatedMessage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("This delivery link has expired.");
        // The same refusal in English from the service, shown through the catalog's Hindi entry.
        QTest::newRow("hi") << QStringLiteral("hi") << QStringLiteral("यह डिलीवरी लिंक समाप्त हो गया है।");
    }
    // Here the language is chosen before the refusal arrives. The service answers in English in
    // both rows, so the Hindi text can only come from the catalog.
    void aRefusalKeepsTheTextAndShowsTheTranslatedMessage() {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QVERIFY(
            loadCatalog(R"({"hi": {"This delivery link has expired.": "यह डिलीवरी लिंक समाप्त हो गया है।"}})"));
        appLang().set(language);
        m_server->on("POST", signInPath,
                     ScriptedReply::json(400, QByteArray(R"({"error":"This delivery link has expired."})")));
        type(runLink);
        click(find("login-go"));
        // The message item exists from the start and is merely hidden, so the wait is for its
        // visibility and not for the item.
        QTRY_VERIFY(find("login-error")->isVisible());
        QCOMPARE(textOf("login-error"), shown);
        QCOMPARE(textOf("login-link"), runLink);
        // The partner must be able to try again after a refusal, so the button has to come back
        // on.
        QTRY_VERIFY(find("login-go")->isEnabled());
        QCOMPARE(deliveryRequests(), 1);
        // Loads a catalog without entries, as the catalog is not rebuilt by init().
        QVERIFY(loadCatalog("{}"));
    }

    void anEmptyFieldShowsTheMessageAndSendsNothing() {
        // Shows that the message seen later comes from the tap and was not there before.
        QVERIFY(!find("login-error")->isVisible());
        click(find("login-go"));
        QTRY_VERIFY(find("login-error")->isVisible());
        QCOMPARE(textOf("login-error"), QStringLiteral("Paste the delivery link the store sent you."));
        QTest::qWait(50);
        QCOMPARE(deliveryRequests(), 0);
    }

    // Sets the runtime's value directly, with no request made. The row is looked up once and kept,
    // since it is shown and hidden rather than created and removed.
    void aSignInFromALinkShowsItsRow() {
        QQuickItem *row = find("login-signing-in");
        QVERIFY(!row->isVisible());
        m_run->velk.velkSignInLink.set(QStringLiteral("tok-from-runLink"));
        QTRY_VERIFY(row->isVisible());
        m_run->velk.velkSignInLink.set(std::nullopt);
        QTRY_VERIFY(!row->isVisible());
    }

    void joinOpensTheJoinPage() {
        click(find("login-join"));
        QTRY_COMPARE(m_device->urls->opened.size(), 1);
        QCOMPARE(m_device->urls->opened.first(), QUrl(m_server->origin() + QStringLiteral("/porter/join")));
    }
};

QTEST_MAIN(TestLoginView)
#include "tst_login_view.moc"
