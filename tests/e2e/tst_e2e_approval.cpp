// A new partner's first day against the stand-in service, the whole application on a fake device
// in an offscreen window: signing in with the demo link of a partner the store has not approved,
// the pending screen with the unpaid deposit, paying it in the browser, the store's approval
// found by "Check again", and then the money and history of the partner's first delivery.
#include "screens/history_screen.h"
#include "screens/login_screen.h"
#include "screens/money_screen.h"
#include "screens/pending_screen.h"
#include "standin_process.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTest>

using testing::await;

namespace {

QStringList stepTexts(const QVariantList &steps) {
    QStringList out;
    for (const QVariant &step : steps)
        out << step.toMap().value(QStringLiteral("text")).toString() +
                   (step.toMap().value(QStringLiteral("done")).toBool() ? QStringLiteral(" [done]")
                                                                        : QString());
    return out;
}

QString field(const QVariant &row, const char *name) {
    return row.toMap().value(QLatin1String(name)).toString();
}

} // namespace

class TestE2eApproval : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQuickWindow> m_window;
    AppRuntime *m_run = nullptr;

    void startApp(QQuickWindow *window) {
        m_run = m_app->start(window, m_standin->origin());
        QVERIFY(m_run);
    }

    // The controller of the screen the root shows now: the root may build a screen twice, so
    // this waits until one is left.
    template <typename Controller> Controller *shown() {
        QList<Controller *> found;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            found = m_run->rootItem->findChildren<Controller *>();
            if (found.size() == 1)
                return found.front();
            QTest::qWait(20);
        }
        return nullptr;
    }

    // Signs in as a store would have the partner do it: the whole demo link in the login field.
    void signInWithTheDemoLink(const QString &role) {
        // The login screen goes with its screen: it is watched, never read after it has gone.
        QPointer<LoginScreen> login = shown<LoginScreen>();
        QVERIFY(login);
        login->setLink(m_standin->demoLink(role));
        login->submit();
        QTRY_VERIFY(m_run->root->screen() != DeliveryApp::Screen::Login);
        QVERIFY2(!login || !login->hasError(), login ? qPrintable(login->error()) : "");
    }

private Q_SLOTS:
    void init() {
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
        m_app = std::make_unique<AppFixture>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_app.reset();
        m_window.reset();
        m_standin.reset();
        m_run = nullptr;
    }

    void aPendingPartnerPaysIsApprovedAndTheHomeShellOpens() {
        startApp(m_window.get());
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Login);
        signInWithTheDemoLink(QStringLiteral("pending"));
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);

        QPointer<PendingScreen> pending = shown<PendingScreen>();
        QVERIFY(pending);
        QCOMPARE(pending->greeting(), QStringLiteral("Namaste, Meena Das"));
        QCOMPARE(pending->status(),
                 QStringLiteral("Your delivery partner account is waiting for the store’s approval."));
        QCOMPARE(stepTexts(pending->steps()),
                 QStringList({QStringLiteral("Joined, with your ID and address proof [done]"),
                              QStringLiteral("Pay the refundable security deposit ₹500"),
                              QStringLiteral("The store checks and approves you — then jobs open here")}));
        QVERIFY(pending->showPay());

        // The pay button opens the stand-in's payment page in the browser; the partner pays there.
        pending->pay();
        QCOMPARE(m_app->device->urls->opened.size(), 1);
        const QString payPage = m_app->device->urls->opened.front().toString();
        QVERIFY2(payPage.startsWith(m_standin->origin() + QStringLiteral("/pay/deposit/")),
                 qPrintable(payPage));
        QCOMPARE(StandinProcess::submitForm(payPage), 200);

        // Checking again shows the deposit received, but the store has not approved yet.
        await(pending->_check());
        QVERIFY(pending);
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);
        QCOMPARE(stepTexts(pending->steps()).at(1), QStringLiteral("Security deposit received [done]"));
        QVERIFY(!pending->showPay());
        QVERIFY(!pending->checking());

        // The store approves; "Check again" alone brings the home shell.
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/partners/") +
                                         QString::number(m_standin->partnerId(QStringLiteral("pending"))) +
                                         QStringLiteral("/approve")),
                 200);
        pending->check();
        QTRY_COMPARE(m_run->root->screen(), DeliveryApp::Screen::Home);
        QTRY_VERIFY(!pending); // the pending screen is gone with its view
        QTRY_COMPARE(m_run->rootItem->findChildren<QQuickItem *>(QStringLiteral("home-shell")).size(), 1);
        QVERIFY(m_run->session.active());
        QCOMPARE(m_run->session.name(), QStringLiteral("Meena Das"));
        // The shell starts its work after its first frame and lists the partner's (empty) work.
        QTRY_VERIFY(m_run->jobs.loaded());
        QVERIFY(m_run->jobs.runs().isEmpty());
    }

    void aRejectedPartnerIsToldSoAndCannotPay() {
        startApp(m_window.get());
        signInWithTheDemoLink(QStringLiteral("rejected"));
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);
        PendingScreen *pending = shown<PendingScreen>();
        QVERIFY(pending);
        QVERIFY(pending->rejected());
        QCOMPARE(
            pending->status(),
            QStringLiteral("The store could not approve your application. Call the store to know more."));
        QVERIFY(pending->steps().isEmpty());
        QVERIFY(!pending->showPay());
        await(pending->_check());
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Pending);
    }

    void moneyAndHistoryShowTheFirstDelivery() {
        const qint64 meena = m_standin->partnerId(QStringLiteral("pending"));
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/partners/") + QString::number(meena) +
                                         QStringLiteral("/approve")),
                 200);
        startApp(nullptr); // the controllers alone; the delivery is made through the service client
        QVERIFY(await(m_run->session.signIn(m_standin->demoLink(QStringLiteral("pending")))) == std::nullopt);
        QCOMPARE(m_run->root->screen(), DeliveryApp::Screen::Home);

        MoneyScreen money(*m_run->root);
        HistoryScreen history(*m_run->root);
        await(money._load());
        await(history._load());
        QVERIFY(money.hasData());
        QCOMPARE(money.cashAmount(), QStringLiteral("₹0"));
        QCOMPARE(money.cashNote(), QStringLiteral("No cash with you."));
        QVERIFY(money.showEarnings());
        QCOMPARE(money.earningsEmpty(), QStringLiteral("No jobs done yet."));
        QCOMPARE(money.depositState(), QStringLiteral("Not paid yet: ₹500"));
        QVERIFY(money.showPay());
        QVERIFY(history.hasData());
        QCOMPARE(history.emptyText(), QStringLiteral("No deliveries yet."));

        // The first delivery: online, the cash-on-delivery job from the board, handed over at the
        // store, the customer's code by SMS, and the proof with a photo and a location.
        Api &api = m_run->api;
        QCOMPARE(await(m_run->session.setOnline(true)), std::nullopt);
        const Json jobs = await(api.get(QStringLiteral("/api/v1/delivery/jobs")));
        qint64 id = 0;
        for (const Json &job : jobs["board"])
            if (job["order_no"] == "KV-10422")
                id = job["id"].get<qint64>();
        QVERIFY(id > 0);
        const QString path = QStringLiteral("/api/v1/delivery/jobs/") + QString::number(id);
        await(api.postJson(path + QStringLiteral("/accept"), Json::object()));
        QCOMPARE(m_standin->operatorPost(QStringLiteral("/operator/api/jobs/") + QString::number(id) +
                                         QStringLiteral("/handover")),
                 200);
        await(api.postJson(path + QStringLiteral("/otp"), Json::object()));
        QString otp;
        const Json state = m_standin->state();
        for (const Json &run : state["runs"])
            if (run["id"] == id)
                otp = text(run, "otp");
        QCOMPARE(otp.size(), 6);
        const QString photo = m_app->device->folders->temp() + QStringLiteral("/door.jpg");
        QImage door(64, 48, QImage::Format_RGB32);
        door.fill(Qt::darkGreen);
        QVERIFY(door.save(photo, "JPEG"));
        const FormFields fields{{QStringLiteral("otp"), otp},
                                {QStringLiteral("lat"), QStringLiteral("12.9116")},
                                {QStringLiteral("lng"), QStringLiteral("77.6474")}};
        const FormFiles files{{QStringLiteral("photo"), UploadFile{QStringLiteral("door.jpg"), photo}}};
        await(api.upload(path + QStringLiteral("/deliver"), fields, files));

        await(money._load());
        await(history._load());
        QCOMPARE(money.cashAmount(), QStringLiteral("₹1,249.50"));
        QCOMPARE(money.cashNote(), QStringLiteral("1 cash orders — hand the cash back to the store."));
        QCOMPARE(money.cashRows().size(), 1);
        QCOMPARE(field(money.cashRows().front(), "title"), QStringLiteral("KV-10422"));
        QCOMPARE(money.earningsRows().size(), 1);
        const QVariant earned = money.earningsRows().front();
        QCOMPARE(field(earned, "title"), QStringLiteral("KV-10422 · 4.1 km"));
        QCOMPARE(field(earned, "amount"), QStringLiteral("₹60"));
        QCOMPARE(field(earned, "state"), QStringLiteral("To be paid"));
        QStringList stats;
        for (const QVariant &card : money.stats())
            stats << field(card, "label") + QStringLiteral(" ") + field(card, "value");
        QCOMPARE(stats, QStringList({QStringLiteral("Today ₹60"), QStringLiteral("To be paid ₹60"),
                                     QStringLiteral("Paid ₹0"), QStringLiteral("Jobs done 1")}));

        QVERIFY(history.emptyText().isEmpty());
        QCOMPARE(history.rows().size(), 1);
        const QVariant delivered = history.rows().front();
        QCOMPARE(field(delivered, "title"), QStringLiteral("KV-10422 · Rahul Mehta"));
        QCOMPARE(field(delivered, "amount"), QStringLiteral("₹1,249.50"));
        QVERIFY2(field(delivered, "facts").endsWith(QStringLiteral(" · HSR Layout · 📷 · 📍")),
                 qPrintable(field(delivered, "facts")));
    }
};

QTEST_MAIN(TestE2eApproval)
#include "tst_e2e_approval.moc"
