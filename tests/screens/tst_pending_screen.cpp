// The pending screen's controller on a fake device: what a partner waiting for approval, or
// turned down, sees and can do.
#include "screens/pending_screen.h"
#include "support/app_fixture.h"
#include "payment_links.h"
#include "support/await.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using testing::await;

class TestPendingScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Borrowed from the fixture's device and set in `startWith()`; it must not be used after
    // `cleanup()`.
    FakeUrlOpener *m_urls = nullptr;

    // The record has to be stored before the start, since it decides which screen the app opens
    // on: one with `active` false leads to the pending screen.
    AppRuntime *startWith(const QByteArray &me) {
        m_app->storeSignedIn(me);
        m_urls = m_app->device->urls;
        return m_app->start();
    }

    // Reduces each step to its text, with " [done]" added when it is ticked, so one list
    // comparison covers wording, order and state. A step without a `done` value counts as not
    // done, because a missing value reads as false.
    static QStringList texts(const QVariantList &steps) {
        QStringList out;
        for (const QVariant &s : steps)
            out << s.toMap().value(QStringLiteral("text")).toString() +
                       (s.toMap().value(QStringLiteral("done")).toBool() ? QStringLiteral(" [done]")
                                                                         : QString());
        return out;
    }

private Q_SLOTS:
    // A fresh fixture for each test and data row. The stalled fallback leaves a request without a
    // scripted reply unanswered, so the stored record stays as the test wrote it.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_app->server->setFallback(ScriptedReply::stall()); // the start-up check stays out of the way
    }
    void cleanup() { m_app.reset(); }

    void stepsAndThePayButtonFollowTheDeposit_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<bool>("pay");
        const QString open = QStringLiteral("Pay the refundable security deposit ");
        QTest::newRow("pending with a link")
            << QByteArray(jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':500,'link':'https:/"
                                   "/pay.example/d'}}"))
            << open + QStringLiteral("₹500") << true;
        QTest::newRow("amount as text")
            << QByteArray(jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':'1250.5','link':'"
                                   "https://pay.example/d'}}"))
            << open + QStringLiteral("₹1,250.50") << true;
        QTest::newRow("no link") << QByteArray(jsonText(
                                        "{'name':'Ravi','deposit':{'status':'pending','amount':500}}"))
                                 << open + QStringLiteral("₹500") << false;
        QTest::newRow("empty link")
            << jsonText("{'name':'Ravi','deposit':{'status':'pending','amount':500,'link':''}}")
            << open + QStringLiteral("₹500") << false;
        QTest::newRow("no deposit record")
            << jsonText("{'name':'Ravi'}") << open + QStringLiteral("₹0") << false;
        QTest::newRow("paid")
            << QByteArray(jsonText(
                   "{'name':'Ravi','deposit':{'status':'paid','amount':500,'link':'https://pay.example/d'}}"))
            << QStringLiteral("Security deposit received [done]") << false;
        QTest::newRow("waived")
            << jsonText("{'name':'Ravi','deposit':{'status':'waived','link':'https://pay.example/d'}}")
            << QStringLiteral("Security deposit received [done]") << false;
        QTest::newRow("unknown status")
            << QByteArray(jsonText("{'name':'Ravi','deposit':{'status':'refunded','amount':500,'link':'https:"
                                   "//pay.example/d'}}"))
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

    void aPaymentLinkOpensOnlyAsAWebPage_data() { testing::addPaymentLinkRows(); }
    void aPaymentLinkOpensOnlyAsAWebPage() {
        QFETCH(QString, link);
        const Json me = {{"name", "Ravi"},
                         {"deposit", {{"status", "pending"}, {"amount", 500}, {"link", toStd(link)}}}};
        AppRuntime *run = startWith(QByteArray::fromStdString(me.dump()));
        PendingScreen screen(*run->root);
        QVERIFY(screen.showPay());
        testing::checkPayPress(run->navigator, *m_urls, [&screen] { screen.pay(); });
    }

    void aRejectedPartnerSeesOnlyTheRejection() {
        AppRuntime *run = startWith(jsonText("{'name':'Meena','status':'rejected','deposit':{'status':'"
                                             "pending','amount':500,'link':'https://pay.example/d'}}"));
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
        QVERIFY(m_app->server->waitForRequests(1)); // the start-up check, which stalls
        m_app->server->clearRequests();
        m_app->server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                          ScriptedReply::json(
                              200, jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':true}}"))
                              .after(200));
        QSignalSpy notices(&run->navigator, &Navigator::noticeRequested);
        screen.check();
        QVERIFY(screen.checking());
        screen.check(); // the button is disabled meanwhile; a second press does nothing
        QTRY_VERIFY(!screen.checking());
        QCOMPARE(m_app->server->requests("GET", QStringLiteral("/api/v1/delivery/me")).size(), 1);
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Home);
        QCOMPARE(notices.count(), 0); // the home shell says it all
    }

    // A check that changes nothing says so, whether the service answered or could not be reached.
    void aCheckThatChangesNothingSaysSo_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("still waiting") << true << QStringLiteral("Nothing has changed yet.");
        QTest::newRow("no signal") << false
                                   << QStringLiteral(
                                          "Could not reach KALIVO — check your internet connection.");
    }
    void aCheckThatChangesNothingSaysSo() {
        QFETCH(bool, reachable);
        QFETCH(QString, notice);
        AppRuntime *run = startWith(jsonText("{'id':5,'business':'shop','name':'Ravi','active':false}"));
        PendingScreen screen(*run->root);
        m_app->server->on(
            "GET", QStringLiteral("/api/v1/delivery/me"),
            ScriptedReply::json(200,
                                jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':false}}")));
        m_app->server->refuseConnections(!reachable);
        QSignalSpy notices(&run->navigator, &Navigator::noticeRequested);
        await(screen._check());
        QVERIFY(!screen.checking());
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(1).toString(), notice);
    }

    // What the answer changed on the screen is said, so a tick that appears is not missed; a
    // refusal is the service's own answer (it did answer), and only no answer is "could not reach".
    void aCheckSaysWhatCameOfIt_data() {
        QTest::addColumn<int>("status"); // 0: the service cannot be reached
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("notice");
        const char *waiting = "{'id':5,'business':'shop','name':'Ravi','active':false,"
                              "'deposit':{'status':'pending','amount':500,'link':'https://pay.example/d'}";
        QTest::newRow("the deposit was marked paid")
            << 200
            << jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':false,"
                        "'deposit':{'status':'paid','amount':500}}}")
            << QStringLiteral("Security deposit received");
        QTest::newRow("the deposit asked for changed")
            << 200
            << jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':false,"
                        "'deposit':{'status':'pending','amount':750,'link':'https://pay.example/d'}}}")
            << QStringLiteral("Pay the refundable security deposit ₹750");
        QTest::newRow("turned down")
            << 200
            << jsonText("{'me':{'id':5,'business':'shop','name':'Ravi','active':false,'status':'rejected'}}")
            << QStringLiteral("The store could not approve your application. Call the store to know more.");
        QTest::newRow("nothing changed") << 200 << QByteArray("{\"me\":" + jsonText(waiting) + "}}")
                                         << QStringLiteral("Nothing has changed yet.");
        QTest::newRow("the service fails") << 500 << jsonText("{'error':'Try again in a minute.'}")
                                           << QStringLiteral("Try again in a minute.");
        QTest::newRow("the service fails without a word")
            << 502 << QByteArray() << QStringLiteral("Something went wrong (502).");
        QTest::newRow("no answer") << 0 << QByteArray()
                                   << QStringLiteral(
                                          "Could not reach KALIVO — check your internet connection.");
    }
    void aCheckSaysWhatCameOfIt() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, notice);
        AppRuntime *run = startWith(
            jsonText("{'id':5,'business':'shop','name':'Ravi','active':false,"
                     "'deposit':{'status':'pending','amount':500,'link':'https://pay.example/d'}}"));
        PendingScreen screen(*run->root);
        if (status)
            m_app->server->on("GET", QStringLiteral("/api/v1/delivery/me"),
                              ScriptedReply::json(status, reply));
        else
            QVERIFY(m_app->server->refuseConnections(true));
        QSignalSpy notices(&run->navigator, &Navigator::noticeRequested);
        await(screen._check());
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(1).toString(), notice);
    }

    // Sign-out asks first, as on the Me tab: only a yes signs out.
    void signingOutAsksFirst_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("yes") << QVariant(true) << true;
        QTest::newRow("no") << QVariant(false) << false;
        QTest::newRow("dismissed") << QVariant() << false;
    }
    void signingOutAsksFirst() {
        QFETCH(QVariant, answer);
        QFETCH(bool, signedOut);
        AppRuntime *run = startWith(jsonText("{'id':5,'business':'shop','name':'Ravi','active':false}"));
        delete run->rootItem; // the test answers the dialog itself
        run->rootItem = nullptr;
        PendingScreen screen(*run->root);
        QSignalSpy opened(&run->navigator, &Navigator::openRequested);
        screen.signOut();
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(2).toString(), QStringLiteral("MeSignOutDialog"));
        QCOMPARE(opened.first().at(3).value<QObject *>(), &screen);
        QCOMPARE(screen.confirmTitle(), QStringLiteral("Sign out?"));
        QVERIFY(screen.signingOut());
        screen.signOut(); // a second press while it asks asks nothing more
        QCOMPARE(run->root->screen(), DeliveryApp::Screen::Pending);
        run->navigator.closed(opened.first().at(0).toInt(), answer);
        QTRY_VERIFY(!screen.signingOut());
        QTRY_COMPARE(run->root->screen(),
                     signedOut ? DeliveryApp::Screen::Login : DeliveryApp::Screen::Pending);
        QCOMPARE(opened.count(), 1);
    }

    // A partner the store turned down sees the store's number when the record has it, and can
    // call it; where nothing can make the call, the number is offered to copy.
    void theStoresNumberForAPartnerTurnedDown_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<QString>("phone");
        QTest::newRow("turned down, with the number")
            << jsonText("{'name':'Meena','status':'rejected','store_phone':'+91 80 4123 4567'}")
            << QStringLiteral("+91 80 4123 4567");
        QTest::newRow("turned down, no number")
            << jsonText("{'name':'Meena','status':'rejected'}") << QString();
        QTest::newRow("still waiting")
            << jsonText("{'name':'Meena','store_phone':'+91 80 4123 4567'}") << QString();
    }
    void theStoresNumberForAPartnerTurnedDown() {
        QFETCH(QByteArray, me);
        QFETCH(QString, phone);
        AppRuntime *run = startWith(me);
        PendingScreen screen(*run->root);
        QCOMPARE(screen.storePhone(), phone);
        m_urls->handles = false;
        QSignalSpy notices(&run->navigator, &Navigator::noticeRequested);
        screen.call();
        QCOMPARE(m_urls->opened.size(), phone.isEmpty() ? 0 : 1);
        if (phone.isEmpty())
            return;
        QCOMPARE(m_urls->opened.first().toString(), QStringLiteral("tel:") + phone);
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(1).toString(),
                 QStringLiteral("Nothing on this computer can make the call: ") + phone);
        QCOMPARE(notices.first().at(2).toString(), QStringLiteral("Copy"));
        run->navigator.closed(notices.first().at(0).toInt(), true);
        QTRY_COMPARE(m_app->device->clipboard->content, phone);
    }
};

QTEST_MAIN(TestPendingScreen)
#include "tst_pending_screen.moc"
