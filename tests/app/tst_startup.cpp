// Start-up and the application root: the order of the steps, the four choices of the root, the
// home shell made anew for another partner, and the token kept out of every file and log line.
#include "core/first_frame.h"
#include "i18n/i18n.h"
#include "main.h"
#include "platform/sqlite_prefs.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

using testing::await;

namespace {

const QByteArray kApproved = R"({"id":17,"business":"shop","name":"Asha","partner":true,"active":true})";

// The item the root shows as its screen.
QQuickItem *shownScreen(QQuickItem *root) {
    auto *loader = root->findChild<QQuickItem *>(QStringLiteral("screen"));
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

QStringList logLines;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &message) { logLines << message; }

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;

    AppRuntime *start() {
        auto started = startApp(m_device->take(), *m_engine, nullptr, m_server->origin());
        return await(std::move(started));
    }

    void storeSignedIn(const QByteArray &me) {
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("tok-1"));
        m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
        appLang().set(QStringLiteral("en"));
    }
    void cleanup() {
        RequestGate::instance().open(); // a failed check leaves nothing held for the next
        m_engine.reset();
        m_device.reset();
        m_server.reset();
    }

    // First, before any view is made. A screen reader may look at the window while the start
    // waits (for the catalogue, the session); the toolkit then resolves its accessibility type
    // once for the whole run, and finds it only when its own QML types are known by then.
    void theToolkitsTypesAreKnownWhenTheStartFirstWaits() {
        QCOMPARE(qmlTypeId("QtQuick", 6, 0, "Item"), -1); // nothing has imported it yet
        static int whenTheCatalogueCame = -2;
        QLoggingCategory::setFilterRules(QStringLiteral("delivery.startup.info=true"));
        const QtMessageHandler before =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &line) {
                if (line.startsWith(QLatin1String("catalogue ")))
                    whenTheCatalogueCame = qmlTypeId("QtQuick", 6, 0, "Item");
            });
        AppRuntime *run = start();
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(run->rootItem);
        QVERIFY2(whenTheCatalogueCame >= 0, "QtQuick's types were not known after the start's first wait");
    }

    void firstRunShowsTheLoginScreenInEnglish() {
        AppRuntime *run = start();
        QVERIFY(run);
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Login);
        QCOMPARE(shownScreen(run->rootItem)->objectName(), QStringLiteral("login-screen"));
        QCOMPARE(appLang().code(), QStringLiteral("en"));
        QCOMPARE(run->root->title(), QStringLiteral("KALIVO Delivery"));
        QCOMPARE(m_server->count(), 0); // nobody to check with the service
    }

    void aBrokenDeviceStoreStartsSignedOutInEnglish() {
        storeSignedIn(kApproved);
        m_device->prefs->values.insert(QStringLiteral("app_lang"), QStringLiteral("hi"));
        m_device->prefs->failing = true;
        AppRuntime *run = start();
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Login);
        QCOMPARE(appLang().code(), QStringLiteral("en"));
    }

    void stepsRunInTheirOrder() {
        storeSignedIn(kApproved);
        m_server->setFallback(ScriptedReply::stall());
        FakePrefs *prefs = m_device->prefs;
        AppRuntime *run = start();
        // The language before the session, the token before the record.
        QCOMPARE(prefs->reads.mid(0, 3),
                 QStringList({QStringLiteral("app_lang"), QStringLiteral("delivery.token"), QStringLiteral("delivery.me")}));
        // Both stores are loaded for the partner before the first screen exists.
        QCOMPARE(run->jobs.scope(), QStringLiteral("17@shop"));
        QCOMPARE(run->queue.scope(), QStringLiteral("17@shop"));
        QVERIFY(run->session.ready());
    }

    void aStoredApprovedPartnerStartsOfflineIntoTheHomeShell() {
        storeSignedIn(kApproved);
        m_server->refuseConnections(true);
        AppRuntime *run = start();
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        QCOMPARE(shownScreen(run->rootItem)->objectName(), QStringLiteral("home-shell"));
        QTest::qWait(100); // the background check fails without signal and changes nothing
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        QVERIFY(run->session.me());
    }

    void theCheckAtStartUpMovesAnUnapprovedPartnerToPending() {
        storeSignedIn(kApproved);
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                     ScriptedReply::json(200, QByteArray(R"({"me":{"id":17,"business":"shop","name":"Asha","active":false}})")));
        AppRuntime *run = start();
        QTRY_COMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
        QTRY_COMPARE(shownScreen(run->rootItem)->objectName(), QStringLiteral("pending-screen"));
    }

    // The requests of a start wait for the window's first frame: the check of the stored partner
    // goes out once the window has shown it, or, when no frame comes, once the longest wait is over.
    void theCheckAtStartUpWaitsForTheFirstFrame() {
        storeSignedIn(kApproved);
        QQuickWindow window;
        window.resize(360, 640);
        RequestGate::instance().holdUntilFirstFrame(&window, std::chrono::minutes(1));
        AppRuntime *run = start();
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        QTest::qWait(300);
        QCOMPARE(m_server->count(), 0);
        window.show();
        QTRY_VERIFY(!m_server->requests("GET", QStringLiteral("/api/v1/delivery/me")).isEmpty());
    }
    void withoutAFrameTheCheckGoesOutAfterTheLongestWait() {
        storeSignedIn(kApproved);
        QQuickWindow window; // never shown
        QElapsedTimer held;
        held.start();
        RequestGate::instance().holdUntilFirstFrame(&window, std::chrono::milliseconds(600));
        start();
        QVERIFY(m_server->waitForRequests(1));
        // However long the start took, nothing went out before the hold ended (its coarse timer may
        // end up to 5 % early).
        QVERIFY(held.elapsed() >= 570);
        QTRY_VERIFY(!m_server->requests("GET", QStringLiteral("/api/v1/delivery/me")).isEmpty());
    }

    void theCheckAtStartUpSignsOutARefusedToken() {
        storeSignedIn(kApproved);
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(401, QByteArray("{}")));
        AppRuntime *run = start();
        QTRY_COMPARE(run->root->screen(), DeliveryApp::Screen::Login);
    }

    void theHomeShellIsMadeAnewForAnotherScope() {
        storeSignedIn(kApproved);
        m_server->once("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::stall());
        AppRuntime *run = start();
        const QPointer<QQuickItem> first = shownScreen(run->rootItem);
        QCOMPARE(first->objectName(), QStringLiteral("home-shell"));

        // The same partner again: the shell stays.
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(200, QByteArray(R"({"me":)") + kApproved + '}'));
        QVERIFY(await(run->session.refreshMe()));
        QCOMPARE(shownScreen(run->rootItem), first.data());

        // Another business: a new shell.
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                     ScriptedReply::json(200, QByteArray(R"({"me":{"id":17,"business":"other","active":true}})")));
        QVERIFY(await(run->session.refreshMe()));
        QTRY_VERIFY(!first);
        QCOMPARE(shownScreen(run->rootItem)->objectName(), QStringLiteral("home-shell"));
    }

    void theRootChoosesFromTheSession_data() {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<int>("screen");
        QTest::newRow("nobody") << false << QByteArray() << int(DeliveryApp::Screen::Login);
        QTest::newRow("record without token") << false << kApproved << int(DeliveryApp::Screen::Login);
        QTest::newRow("not approved") << true << QByteArray(R"({"id":1,"active":false})") << int(DeliveryApp::Screen::Pending);
        QTest::newRow("active not a boolean") << true << QByteArray(R"({"id":1,"active":"yes"})") << int(DeliveryApp::Screen::Pending);
        QTest::newRow("approved") << true << kApproved << int(DeliveryApp::Screen::Home);
    }
    void theRootChoosesFromTheSession() {
        QFETCH(bool, token);
        QFETCH(QByteArray, me);
        QFETCH(int, screen);
        if (token)
            m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        if (!me.isEmpty())
            m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
        m_server->setFallback(ScriptedReply::stall());
        AppRuntime *run = start();
        QCOMPARE(int(run->root->screen()), screen);
    }

    void beforeTheSessionIsRestoredOnlyProgressIsShown() {
        Platform platform = m_device->take();
        QNetworkAccessManager http;
        Api api(http, m_server->origin());
        Session session(api, *platform.prefs, *platform.secrets);
        QCOMPARE(DeliveryApp::chooseScreen(session), DeliveryApp::Screen::Progress);
    }

    // The title the toolkit reports follows the language; the caption the host gave the window
    // does not.
    void aChangeOfLanguageChangesTheTitleNotTheCaption() {
        QQuickWindow window;
        window.setTitle(QStringLiteral("KALIVO Delivery"));
        auto started = startApp(m_device->take(), *m_engine, &window, m_server->origin());
        AppRuntime *run = await(std::move(started));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("KALIVO Delivery"));
        QSignalSpy titleChanged(run->root.get(), &DeliveryApp::titleChanged);
        await(setLang(*run->platform.prefs, QStringLiteral("hi")));
        QCOMPARE(titleChanged.count(), 1);
        QCOMPARE(run->root->title(), QStringLiteral("KALIVO डिलीवरी"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("KALIVO डिलीवरी"));
        QCOMPARE(window.title(), QStringLiteral("KALIVO Delivery"));
        await(setLang(*run->platform.prefs, QStringLiteral("en")));
        m_engine.reset(); // the root goes before the window it is drawn in
    }

    // A start-up that fails before the host's event loop has begun still ends the run with 1,
    // instead of leaving a hidden window and a process that never ends.
    void aFailureBeforeTheEventLoopEndsTheRunWithOne() {
        QTimer hang; // without the fix the loop would run on until this gives up
        hang.setSingleShot(true);
        connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        hang.start(5000);
        endFailedStartup(std::runtime_error("the root view cannot be made"));
        QCOMPARE(QCoreApplication::exec(), 1);
    }

    // Signed in on a machine without a keyring: the token is nowhere in the files the
    // application wrote, nor in anything it logged.
    void theTokenIsNeverWrittenInPlainText() {
        const QString token = QStringLiteral("secret-token-5f3a9c");
        Platform platform = m_device->take();
        platform.prefs = std::make_unique<SqlitePrefs>(m_device->folders->appSupport() + QStringLiteral("/prefs.db"));
        m_device->secrets->available = false;
        m_server->on("POST", QStringLiteral("/api/v1/delivery/signin"),
                     ScriptedReply::json(200, "{\"token\":\"" + token.toUtf8() + "\",\"me\":" + kApproved + '}'));
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"), ScriptedReply::json(200, QByteArray(R"({"me":)") + kApproved + '}'));

        logLines.clear();
        const auto previous = qInstallMessageHandler(keepLog);
        QLoggingCategory::setFilterRules(QStringLiteral("delivery.*=true"));
        AppRuntime *run = await(startApp(std::move(platform), *m_engine, nullptr, m_server->origin()));
        QCOMPARE(await(run->session.signIn(QStringLiteral("https://x/delivery/run/") + token)), std::nullopt);
        QVERIFY(await(run->session.refreshMe()));
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(m_server->last().header("authorization").endsWith(token.toUtf8()));
        int files = 0;
        QDirIterator it(m_device->folders->root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(token.toUtf8()), qPrintable(file.fileName()));
            ++files;
        }
        QVERIFY(files > 0);
        for (const QString &line : std::as_const(logLines))
            QVERIFY2(!line.contains(token), qPrintable(line));
    }

    // Last, when the tests above have made every screen the root chooses (progress, login,
    // pending, the home shell): their controls all came from the application's own style. The
    // toolkit's Basic style, which importing QtQuick.Controls loads as a fallback at the cost of
    // some 25 ms of start-up, was never loaded.
    void theToolkitsFallbackStyleWasNeverLoaded() {
        QVERIFY(qmlTypeId("QtQuick.Templates", 6, 0, "Button") >= 0); // the controls were loaded
        QCOMPARE(qmlTypeId("QtQuick.Controls.Basic", 6, 0, "Basic"), -1); // the style's own type
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
