// What the partner is shown for each action of the road against each kind of reply: the
// service's own JSON, a Wi-Fi portal's login page with status 200, an empty success, a redirect
// to a portal's login page, and a proxy's 500 page. Only the service's own record of success is
// shown as done; a reply from somebody on the way is "not reached", and a proof it met stays
// on the phone for the next pass.
#include "data/jobs.h"
#include "data/pod_queue.h"
#include "data/session.h"
#include "e2e/navigator_answers.h"
#include "screens/history_screen.h"
#include "screens/job_screen.h"
#include "screens/jobs_screen.h"
#include "screens/money_screen.h"
#include "screens/pickup_screen.h"
#include "screens/proof_sheets.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QQuickItem>
#include <QTest>

using testing::await;

namespace {

const QByteArray partner =
    jsonText("{'id':17,'business':'shop','name':'Asha','active':true,'partner':true,'online':false}");
const char *savedLists = "{'runs':[{'id':41,'order_no':'K-41','status':'dispatched','name':'Ravi'}],"
                         "'board':[{'id':51,'order_no':'K-51','area':'HSR','count':1,'fee':40}],"
                         "'pickups':[{'id':61,'return_no':'R-61','name':'Meena','status':'assigned'}]}";

// One action of the road: the request it makes, the service's own answer to it, and what it
// leaves the partner looking at.
struct Call {
    QByteArray method;
    QString path;
    QByteArray serviceJson;
};

const QHash<QString, Call> &calls() {
    static const QHash<QString, Call> all{
        {QStringLiteral("sign in"),
         {"POST", QStringLiteral("/api/v1/delivery/signin"),
          jsonText("{'token':'t2','me':{'id':17,'business':'shop','name':'Asha','active':true}}")}},
        {QStringLiteral("online switch"),
         {"POST", QStringLiteral("/api/v1/delivery/online"), jsonText("{'online':true}")}},
        {QStringLiteral("accept"),
         {"POST", QStringLiteral("/api/v1/delivery/jobs/51/accept"), jsonText("{'ok':true}")}},
        {QStringLiteral("send code"),
         {"POST", QStringLiteral("/api/v1/delivery/jobs/41/otp"), jsonText("{'sms':true}")}},
        {QStringLiteral("deliver"),
         {"POST", QStringLiteral("/api/v1/delivery/jobs/41/deliver"), jsonText("{'ok':true}")}},
        {QStringLiteral("couldn't deliver"),
         {"POST", QStringLiteral("/api/v1/delivery/jobs/41/fail"), jsonText("{'ok':true}")}},
        {QStringLiteral("return collected"),
         {"POST", QStringLiteral("/api/v1/delivery/pickups/61/done"), jsonText("{'ok':true}")}},
        {QStringLiteral("money"),
         {"GET", QStringLiteral("/api/v1/delivery/money"), jsonText("{'cash':{'amount':1250,'orders':2}}")}},
        {QStringLiteral("history"),
         {"GET", QStringLiteral("/api/v1/delivery/history"),
          jsonText("{'deliveries':[{'order_no':'K-9','name':'Ravi','total':120}]}")}},
    };
    return all;
}

QCoro::Task<> nothingToRefresh() {
    co_return;
}

const QString unreachable = QStringLiteral("Could not reach KALIVO — check your internet connection.");
const QString serverError = QStringLiteral("Something went wrong (500).");
const QString saved = QStringLiteral("Saved on this phone — it is sent by itself when there is signal.");

} // namespace

class TestReplyOutcomes : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    ScriptedServer *m_server = nullptr;
    AppRuntime *m_run = nullptr;
    std::unique_ptr<NavigatorAnswers> m_nav;

    ScriptedReply replyOf(const QString &kind, const Call &call) const {
        if (kind == QLatin1String("200 JSON"))
            return ScriptedReply::json(200, call.serviceJson);
        if (kind == QLatin1String("200 HTML"))
            return ScriptedReply::text(200, "<html><body><form>Sign in to the Wi-Fi</form></body></html>",
                                       "text/html");
        if (kind == QLatin1String("200 empty"))
            return ScriptedReply::empty(200);
        if (kind == QLatin1String("302"))
            return ScriptedReply::text(302, "<html>Moved</html>", "text/html")
                .withHeader("Location", m_server->origin().toUtf8() + "/portal/login");
        return ScriptedReply::text(500, "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                   "text/html");
    }

    QString notices() const {
        return m_nav->notices.isEmpty() ? QStringLiteral("(no notice)")
                                        : m_nav->notices.join(QStringLiteral(" / "));
    }

    // Runs one action as the partner would and says what the screens show afterwards.
    QString perform(const QString &call) {
        DeliveryApp &root = *m_run->root;
        if (call == QLatin1String("sign in")) {
            const std::optional<QString> failure =
                await(m_run->session.signIn(QStringLiteral("https://shop.example/delivery/run/t2")));
            return failure.value_or(QStringLiteral("signed in"));
        }
        if (call == QLatin1String("online switch")) {
            JobsScreen jobs(root, nothingToRefresh);
            await(jobs._online(true));
            return notices() +
                   (m_run->session.online() ? QStringLiteral(" | online") : QStringLiteral(" | offline"));
        }
        if (call == QLatin1String("accept")) {
            JobsScreen jobs(root, nothingToRefresh);
            await(jobs._accept(51));
            return notices();
        }
        if (call == QLatin1String("send code")) {
            JobScreen page(root, 41);
            await(page._sendCode());
            return notices();
        }
        if (call == QLatin1String("deliver")) {
            {
                JobScreen page(root, 41);
                await(page._deliver());
            }
            // The job page as the partner opens it again: what it says of the proof.
            JobScreen again(root, 41);
            const QString proof = again.proofTitle();
            return notices() + QStringLiteral(" | ") +
                   (proof.isEmpty() ? QStringLiteral("no proof waiting") : proof);
        }
        if (call == QLatin1String("couldn't deliver")) {
            JobScreen page(root, 41);
            await(page._fail());
            return notices();
        }
        if (call == QLatin1String("return collected")) {
            PickupScreen page(root, 61);
            await(page._collected());
            return notices();
        }
        if (call == QLatin1String("money")) {
            MoneyScreen money(root);
            await(money._load());
            return money.hasData() ? money.cashAmount() + QStringLiteral(" | ") + money.cashNote()
                                   : money.errorText();
        }
        HistoryScreen history(root);
        await(history._load());
        return history.errorText().isEmpty() ? QStringLiteral("%1 delivery shown").arg(history.rows().size())
                                             : history.errorText();
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_app->storeSignedIn(partner);
        m_app->device->prefs->values.insert(QStringLiteral("delivery.jobs.17@shop"),
                                            QString::fromUtf8(jsonText(savedLists)));
        // The lists after an action, and a portal's login page that a redirect names.
        m_server->on("GET", QStringLiteral("/api/v1/delivery/jobs"),
                     ScriptedReply::json(200, jsonText(savedLists)));
        m_server->on("GET", QStringLiteral("/portal/login"),
                     ScriptedReply::json(200, jsonText("{'ok':true}")));
        m_run = m_app->start();
        delete m_run->rootItem; // the test plays the views
        m_run->rootItem = nullptr;
        m_nav = std::make_unique<NavigatorAnswers>(m_run->navigator);
        m_nav->answer(QStringLiteral("DeliverSheet"), [](QObject *) {
            return QVariant(DeliverProof{QStringLiteral("4821"), std::nullopt, LocationFix::at(12.9, 77.6, 8)}
                                .toResult());
        });
        m_nav->answer(QStringLiteral("FailDialog"),
                      [](QObject *) { return QVariant(QStringLiteral("Customer not at home")); });
        m_nav->answer(QStringLiteral("NotDeliveredDialog"), [](QObject *) { return QVariant(); });
    }
    void cleanup() {
        m_nav.reset();
        m_app.reset();
    }

    void eachActionShowsOnlyWhatTheServiceRecorded_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *call, const char *reply, const QString &shown) {
            QTest::addRow("%s × %s", call, reply)
                << QString::fromUtf8(call) << QString::fromUtf8(reply) << shown;
        };
        const char *notTheService[] = {"200 HTML", "302"};

        row("sign in", "200 JSON", QStringLiteral("signed in"));
        row("sign in", "200 empty", unreachable); // a reply without the partner's record
        row("sign in", "500 HTML", serverError);

        row("online switch", "200 JSON", QStringLiteral("(no notice) | online"));
        row("online switch", "200 empty", QStringLiteral("(no notice) | offline"));
        row("online switch", "500 HTML", serverError + QStringLiteral(" | offline"));

        const QString accepted = QStringLiteral("Job accepted — collect it from the store.");
        row("accept", "200 JSON", accepted);
        row("accept", "200 empty", accepted);
        row("accept", "500 HTML", serverError);

        const QString noSignal =
            QStringLiteral("No signal — move to where there is signal to send the code.");
        row("send code", "200 JSON", QStringLiteral("Code sent to the customer’s phone. Ask them for it."));
        row("send code", "200 empty",
            QStringLiteral(
                "Code made — if the SMS does not come, the store can tell the customer the code."));
        row("send code", "500 HTML", serverError);

        const QString delivered = QStringLiteral("Delivered ✓ | no proof waiting");
        const QString keptForLater = saved + QStringLiteral(" | Delivered — waiting to send");
        row("deliver", "200 JSON", delivered);
        row("deliver", "200 empty", delivered);
        row("deliver", "500 HTML", keptForLater); // the service failing for now refuses nothing

        const QString noted = QStringLiteral("Noted. Bring the goods back to the store.");
        row("couldn't deliver", "200 JSON", noted);
        row("couldn't deliver", "200 empty", noted);
        row("couldn't deliver", "500 HTML", serverError);

        const QString collected = QStringLiteral("Collected ✓ Bring it to the store.");
        const QString collectLater =
            QStringLiteral("No signal — move to where there is signal, then confirm again.");
        row("return collected", "200 JSON", collected);
        row("return collected", "200 empty", collected);
        row("return collected", "500 HTML", serverError);

        row("money", "200 JSON", QStringLiteral("₹1,250 | 2 cash orders — hand the cash back to the store."));
        row("money", "200 empty", unreachable); // no figures rather than ₹0 and "No cash with you."
        row("money", "500 HTML", serverError);

        row("history", "200 JSON", QStringLiteral("1 delivery shown"));
        row("history", "200 empty", unreachable);
        row("history", "500 HTML", serverError);

        for (const char *reply : notTheService) {
            row("sign in", reply, unreachable);
            row("online switch", reply, unreachable + QStringLiteral(" | offline"));
            row("accept", reply, unreachable);
            row("send code", reply, noSignal);
            row("deliver", reply, keptForLater);
            row("couldn't deliver", reply, unreachable);
            row("return collected", reply, collectLater);
            row("money", reply, unreachable);
            row("history", reply, unreachable);
        }
    }
    void eachActionShowsOnlyWhatTheServiceRecorded() {
        QFETCH(QString, call);
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        const Call &request = calls()[call];
        m_server->on(request.method, request.path, replyOf(reply, request));
        QCOMPARE(perform(call), shown);
        QVERIFY(m_server->requests(request.method, request.path).size() >= 1);
        QCOMPARE(m_server->requests("GET", QStringLiteral("/portal/login")).size(), 0);
        if (call == QLatin1String("deliver")) {
            // A proof kept for later is the one the partner gave, waiting under its first key.
            const std::optional<Json> queued = m_run->queue.forOrder(41);
            QCOMPARE(queued.has_value(), shown.contains(saved));
            if (queued) {
                QVERIFY(!present(*queued, "error"));
                QCOMPARE(text(*queued, "otp"), QStringLiteral("4821"));
                QCOMPARE(m_server->requests(request.method, request.path).first().header("idempotency-key"),
                         text(*queued, "uid").toUtf8());
            }
        }
    }
};

QTEST_MAIN(TestReplyOutcomes)
#include "tst_reply_outcomes.moc"
