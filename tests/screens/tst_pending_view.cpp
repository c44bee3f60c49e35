// The pending screen through its real view, offscreen, with real clicks: "Check again" says what
// the answer changed, sign-out asks first (the buttons move when the pay button goes), and a
// partner the store turned down sees the store's number and can call it.
#include "main.h"
#include "support/app_fixture.h"
#include "support/scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {
const QString mePath = QStringLiteral("/api/v1/delivery/me");
const QString waiting =
    QStringLiteral("{\"id\":5,\"business\":\"shop\",\"name\":\"Ravi\",\"active\":false,"
                   "\"deposit\":{\"status\":\"pending\",\"amount\":500,\"link\":\"https://pay.example/d\"}}");
const QByteArray paid = "{\"me\":{\"id\":5,\"business\":\"shop\",\"name\":\"Ravi\",\"active\":false,"
                        "\"deposit\":{\"status\":\"paid\",\"amount\":500}}}";
} // namespace

class TestPendingView : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    ScriptedServer *m_server = nullptr;
    AppRuntime *m_run = nullptr;

    QQuickItem *find(const char *name) const {
        return testing::findItem(m_run->rootItem, QLatin1String(name));
    }
    bool shown(const char *name) const {
        const QQuickItem *item = find(name);
        return item && item->isVisible() && item->height() > 0;
    }
    QString textOf(const char *name) const {
        const QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const char *name) { QVERIFY2(testing::click(*m_window, find(name)), name); }

    void start(const QString &me) {
        m_app->storeSignedIn(me.toUtf8());
        m_run = m_app->start(m_window.get());
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(QStringLiteral("pending-screen")).size(), 1);
        QVERIFY(m_server->waitForRequests(1)); // the start-up check, which stalls
        m_server->clearRequests();
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_server->setFallback(ScriptedReply::stall());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
    }

    // The deposit is marked paid: the check says so, the pay button goes and "Sign out" moves up
    // to where it was; a press there asks before anything happens.
    void checkAgainSaysWhatChangedAndSignOutAsks() {
        start(waiting);
        QVERIFY(shown("pending-pay"));
        m_server->on("GET", mePath, ScriptedReply::json(200, paid));
        click("pending-check");
        QTRY_COMPARE(textOf("notice-text"), QStringLiteral("Security deposit received"));
        QTRY_VERIFY(!shown("pending-pay"));

        click("pending-sign-out");
        QTRY_VERIFY(shown("me-signout-cancel"));
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);
        click("me-signout-cancel");
        QTRY_VERIFY(!shown("me-signout-dialog"));
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);

        click("pending-sign-out");
        QTRY_VERIFY(shown("me-signout-confirm"));
        click("me-signout-confirm");
        QTRY_COMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);
    }

    void aPartnerTurnedDownSeesTheStoresNumber() {
        start(QStringLiteral("{\"id\":5,\"business\":\"shop\",\"name\":\"Meena\",\"active\":false,"
                             "\"status\":\"rejected\",\"store_phone\":\"+91 80 4123 4567\"}"));
        QTRY_VERIFY(shown("pending-store"));
        QCOMPARE(textOf("pending-store-phone"), QStringLiteral("+91 80 4123 4567"));
        click("pending-store-call");
        QTRY_COMPARE(m_app->device->urls->opened.size(), 1);
        QCOMPARE(m_app->device->urls->opened.first().toString(), QStringLiteral("tel:+91 80 4123 4567"));
    }
};

QTEST_MAIN(TestPendingView)
#include "tst_pending_view.moc"
