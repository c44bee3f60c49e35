// The pending screen's controller on a fake device: what a partner waiting for approval, or
// turned down, sees and can do.
#include "main.h"
#include "screens/pending_screen.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QQmlEngine>
#include <QTest>

using testing::await;

namespace {
// JSON written with single quotes, which read better in a test table.
QByteArray jsonText(const char *singleQuoted) { return QByteArray(singleQuoted).replace('\'', '"'); }
} // namespace

class TestPendingScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    std::unique_ptr<QQmlEngine> m_engine;
    FakeUrlOpener *m_urls = nullptr;

    AppRuntime *startWith(const QByteArray &me) {
        m_device->secrets->secrets.insert(QStringLiteral("delivery.token"), QStringLiteral("t"));
        m_device->prefs->values.insert(QStringLiteral("delivery.me"), QString::fromUtf8(me));
        m_urls = m_device->urls;
        auto started = startApp(m_device->take(), *m_engine, nullptr, m_server->origin());
        return await(std::move(started));
    }

    static QStringList texts(const QVariantList &steps) {
        QStringList out;
        for (const QVariant &s : steps)
            out << s.toMap().value(QStringLiteral("text")).toString() +
                       (s.toMap().value(QStringLiteral("done")).toBool() ? QStringLiteral(" [done]")
                                                                         : QString());
        return out;
    }

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_server->setFallback(ScriptedReply::stall()); // the start-up check stays out of the way
        m_device = std::make_unique<FakePlatform>();
        m_engine = std::make_unique<QQmlEngine>();
    }
    void cleanup() {
        m_engine.reset();
        m_device.reset();
        m_server.reset();
    }

    void stepsAndThePayButtonFollowTheDeposit_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<bool>("pay");
        const QString open = QStringLiteral("Pay the refundable security deposit ");
        QTest::newRow("pending with a link")
            << QByteArray(
                   jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':500,'link':'https://pay.example/d'}}"))
            << open + QStringLiteral("₹500") << true;
        QTest::newRow("amount as text")
            << QByteArray(
                   jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':'1250.5','link':'https://pay.example/d'}}"))
            << open + QStringLiteral("₹1,250.50") << true;
        QTest::newRow("no link") << QByteArray(
                                        jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':500}}"))
                                 << open + QStringLiteral("₹500") << false;
        QTest::newRow("empty link")
            << jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':500,'link':''}}")
            << open + QStringLiteral("₹500") << false;
        QTest::newRow("no deposit record")
            << jsonText("{'name':'Ravi'}") << open + QStringLiteral("₹0") << false;
        QTest::newRow("paid")
            << QByteArray(
                   jsonText("{'name':'Ravi','deposit':{'status':'paid','amount':500,'link':'https://pay.example/d'}}"))
            << QStringLiteral("Security deposit received [done]") << false;
        QTest::newRow("waived")
            << jsonText("{'name':'Ravi','deposit':{'status':'waived','link':'https://pay.example/d'}}")
            << QStringLiteral("Security deposit received [done]") << false;
        QTest::newRow("unknown status")
            << QByteArray(
                   jsonText("{'name':'Ravi','deposit':{'status':'refunded','amount':500,'link':'https://pay.example/d'}}"))
            << open + QStringLiteral("₹500") << true;
    }
    void stepsAndThePayButtonFollowTheDeposit() {
        QFETCH(QByteArray, me);
        QFETCH(QString, deposit);
        QFETCH(bool, pay);
        AppRuntime *run = startWith(me);
        PendingScreen screen(*run->root);
        QCOMPARE(screen.greeting(), QStringLiteral("Namaste, Ravi"));
        QCOMPARE(screen.status(),
                 QStringLiteral("Your delivery partner account is waiting for the store’s approval."));
        QCOMPARE(texts(screen.steps()),
                 QStringList({QStringLiteral("Joined, with your ID and address proof [done]"), deposit,
                              QStringLiteral("The store checks and approves you — then jobs open here")}));
        QCOMPARE(screen.showPay(), pay);
        screen.pay();
        QCOMPARE(m_urls->opened.size(), pay ? 1 : 0);
    }

    void aRejectedPartnerSeesOnlyTheRejection() {
        AppRuntime *run = startWith(
            jsonText("{'name':'Meena','status':'rejected','deposit':{'status':'pending','amount':500,'link':'https://pay.example/d'}}"));
        PendingScreen screen(*run->root);
        QVERIFY(screen.rejected());
        QCOMPARE(
            screen.status(),
            QStringLiteral("The store could not approve your application. Call the store to know more."));
        QVERIFY(screen.steps().isEmpty());
        QVERIFY(!screen.showPay());
    }

    void checkingAgainIsOneAtATimeAndApprovalLeavesTheScreen() {
        AppRuntime *run = startWith(jsonText("{'id':5,'business':'shop','name':'Ravi','active':false}"));
        PendingScreen screen(*run->root);
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
        QVERIFY(m_server->waitForRequests(1)); // the start-up check, which stalls
        m_server->clearRequests();
        m_server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                     ScriptedReply::json(
                         200, jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':true}}"))
                         .after(200));
        screen.check();
        QVERIFY(screen.checking());
        screen.check(); // the button is disabled meanwhile; a second press does nothing
        QTRY_VERIFY(!screen.checking());
        QCOMPARE(m_server->requests("GET", QStringLiteral("/api/v1/delivery/me")).size(), 1);
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
    }

    void aCheckWithoutSignalLeavesEverythingAsItWas() {
        AppRuntime *run = startWith(jsonText("{'id':5,'business':'shop','name':'Ravi','active':false}"));
        PendingScreen screen(*run->root);
        m_server->refuseConnections(true);
        await(screen._check());
        QVERIFY(!screen.checking());
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
    }

    void signingOutShowsTheLoginScreen() {
        AppRuntime *run = startWith(jsonText("{'id':5,'business':'shop','name':'Ravi','active':false}"));
        PendingScreen screen(*run->root);
        screen.signOut();
        QTRY_COMPARE(run->root->screen(), DeliveryApp::Screen::Login);
    }
};

QTEST_MAIN(TestPendingScreen)
#include "tst_pending_screen.moc"
