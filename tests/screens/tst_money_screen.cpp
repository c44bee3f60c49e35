// The money tab's controller on a fake device: the cash section, earnings only for a gig
// partner, the deposit by its status, and what a failed fetch shows.
#include "i18n/i18n.h"
#include "screens/money_screen.h"
#include "support/app_fixture.h"
#include "payment_links.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using testing::await;

namespace {
// The one route the money screen reads in these tests; the scripted replies and the request counts
// both go by it.
const QString moneyPath = QStringLiteral("/api/v1/delivery/money");
// The two records differ in the `partner` flag, besides id and name. This one lacks the flag, so
// it stands for a rider who is not to see earnings even when the reply has them.
const QByteArray rider = jsonText("{'id':5,'business':'shop','name':'Ravi','active':true}");
const QByteArray gigPartner =
    jsonText("{'id':6,'business':'shop','name':'Asha','active':true,'partner':true}");
// Made to exercise the formatting: `owed` comes as text while the other totals are numbers, and
// K-2 has no `km`. K-2's time also crosses midnight: 20:00 UTC on the 15th is 01:30 on the 16th at
// UTC+5:30, which is why the row is expected to read 16-12.
const QByteArray earnings =
    jsonText("{'earnings':{'today':320,'owed':'1200.5','paid':5000,'jobs':14,'list':["
             "{'order_no':'K-1','km':3.5,'at':'2026-12-16T10:30:00Z','amount':60,'status':'paid'},"
             "{'order_no':'K-2','at':'2026-12-15T20:00:00Z','amount':45,'status':'due'}]}}");

// Flattens each row map to one string, the values of `keys` in the order given with a bar between
// them, so a whole list can be compared at once. A key the row lacks gives an empty part, not a
// missing one: a stat without a tint ends in a bar, as in "Today|₹320|calendar|". A bool turns
// into "true" or "false".
QStringList rowTexts(const QVariantList &rows, const QStringList &keys) {
    QStringList out;
    for (const QVariant &row : rows) {
        QStringList parts;
        for (const QString &key : keys)
            parts << row.toMap().value(key).toString();
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

class TestMoneyScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // This pointer and the two below borrow from the fixture and own nothing. They are good until
    // `cleanup()` resets `m_app`; `m_urls` is filled later than the others, in `startWith()`.
    ScriptedServer *m_server = nullptr;
    FakePlatform *m_device = nullptr;
    FakeUrlOpener *m_urls = nullptr;

    // Stores the signed-in record before starting the runtime, so the app comes up as that person.
    // The runtime returned is used for as long as the fixture lives, and the tests do not delete
    // it.
    AppRuntime *startWith(const QByteArray &me) {
        m_app->storeSignedIn(me);
        m_urls = m_device->urls;
        return m_app->start();
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so scripted
    // replies, recorded requests and opened links do not carry over from one row to the next.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_device = m_app->device.get();
        m_server->setFallback(ScriptedReply::stall()); // the start-up check stays out of the way
    }
    // Runs after the test function has returned, so a `MoneyScreen` local to the test is already
    // gone when the runtime it refers to is destroyed.
    void cleanup() { m_app.reset(); }

    // The column names and types must match the `QFETCH` lines of the test below, which looks them
    // up by name.
    void theCashSectionReadsMissingCashAsNone_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("rows");
        // A reply with no `cash` member must read the same as one that says zero: an amount of ₹0,
        // nothing held and no rows.
        QTest::newRow("no cash member") << QByteArray("{}") << QStringLiteral("₹0") << false
                                        << QStringLiteral("No cash with you.") << QStringList();
        QTest::newRow("nothing held")
            << jsonText("{'cash':{'amount':0,'orders':0,'list':[]}}") << QStringLiteral("₹0") << false
            << QStringLiteral("No cash with you.") << QStringList();
        // The total comes as text, '1250.5', and must still show as ₹1,250.50, while the whole
        // amount 1000 shows without decimals. A-1's 10:30 UTC reads 16:00 at UTC+5:30. A-2 has no
        // time, so its middle part is empty and two bars meet.
        QTest::newRow("two cash orders")
            << jsonText("{'cash':{'amount':'1250.5','orders':2,'list':["
                        "{'order_no':'A-1','at':'2026-12-16T10:30:00Z','amount':1000},"
                        "{'order_no':'A-2','amount':250.5}]}}")
            << QStringLiteral("₹1,250.50") << true
            << QStringLiteral("2 cash orders — hand the cash back to the store.")
            << QStringList{QStringLiteral("A-1|16-12 16:00|₹1,000"), QStringLiteral("A-2||₹250.50")};
        // A part sent as null is not there: no "Not paid yet: ₹0", no four ₹0 cards.
        QTest::newRow("every part null")
            << jsonText("{'cash':null,'earnings':null,'deposit':null}") << QStringLiteral("₹0") << false
            << QStringLiteral("No cash with you.") << QStringList();
    }
    // Loads the screen once from the row's reply and checks the cash texts together with the
    // absence of the other two sections.
    void theCashSectionReadsMissingCashAsNone() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, amount);
        QFETCH(bool, held);
        QFETCH(QString, note);
        QFETCH(QStringList, rows);
        // Signed in as a gig partner on purpose: the flag would allow earnings, so their absence
        // below is due to the reply and not to the person.
        AppRuntime *run = startWith(gigPartner);
        m_server->on("GET", moneyPath, ScriptedReply::json(200, reply));
        MoneyScreen screen(*run->root);
        // Waiting for the load to end means the getters below are read in a settled state, with no
        // need to poll.
        await(screen._load());
        QVERIFY(screen.hasData());
        QCOMPARE(screen.cashAmount(), amount);
        QCOMPARE(screen.cashHeld(), held);
        QCOMPARE(screen.cashNote(), note);
        QCOMPARE(rowTexts(screen.cashRows(),
                          {QStringLiteral("title"), QStringLiteral("sub"), QStringLiteral("amount")}),
                 rows);
        // The hint goes with held cash: there is text when `held` is true and an empty string when
        // it is not.
        QCOMPARE(screen.cashHint().isEmpty(), !held);
        QVERIFY(!screen.showEarnings()); // no earnings in these replies
        QVERIFY(!screen.showDeposit());
    }

    // The flag counts when it is the JSON value true. Missing, false and the text 'true' each hide
    // the earnings, so a loosely typed record does not open the section.
    void earningsShowOnlyForAGigPartner_data() {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<bool>("shown");
        QTest::newRow("gig partner") << gigPartner << true;
        QTest::newRow("rider without the flag") << rider << false;
        QTest::newRow("partner false")
            << jsonText("{'id':5,'business':'shop','name':'Ravi','active':true,'partner':false}") << false;
        QTest::newRow("partner as text")
            << jsonText("{'id':5,'business':'shop','name':'Ravi','active':true,'partner':'true'}") << false;
    }
    // The reply holds full earnings for each row, which leaves the signed-in record as the one
    // thing that decides whether they show.
    void earningsShowOnlyForAGigPartner() {
        QFETCH(QByteArray, me);
        QFETCH(bool, shown);
        AppRuntime *run = startWith(me);
        m_server->on("GET", moneyPath, ScriptedReply::json(200, earnings));
        MoneyScreen screen(*run->root);
        await(screen._load());
        QCOMPARE(screen.showEarnings(), shown);
        // Hiding the section is not enough: the cards, the rows and the line for an empty list
        // must be blank too, although the reply had data for them. The return skips the
        // comparisons meant for a partner.
        if (!shown) {
            QVERIFY(screen.stats().isEmpty());
            QVERIFY(screen.earningsRows().isEmpty());
            QVERIFY(screen.earningsEmpty().isEmpty());
            return;
        }
        const QStringList keys = {QStringLiteral("label"), QStringLiteral("value"), QStringLiteral("icon"),
                                  QStringLiteral("tint")};
        // Compares order as well as content. The owed text '1200.5' becomes ₹1,200.50, whereas the
        // job count stays a bare 14 with no currency sign.
        QCOMPARE(
            rowTexts(screen.stats(), keys),
            QStringList({QStringLiteral("Today|₹320|calendar|"),
                         QStringLiteral("To be paid|₹1,200.50|hourglass|amber"),
                         QStringLiteral("Paid|₹5,000|check|mint"), QStringLiteral("Jobs done|14|scooter|")}));
        // An entry without a distance shows its order number alone.
        QCOMPARE(rowTexts(screen.earningsRows(),
                          {QStringLiteral("title"), QStringLiteral("sub"), QStringLiteral("amount"),
                           QStringLiteral("state"), QStringLiteral("paid")}),
                 QStringList({QStringLiteral("K-1 · 3.5 km|16-12|₹60|Paid|true"),
                              QStringLiteral("K-2|16-12|₹45|To be paid|false")}));
        // With two jobs listed, the line for an empty list must stay blank.
        QVERIFY(screen.earningsEmpty().isEmpty());
        // The distance's unit is a text of the catalogue like any other.
        appLang().set(QStringLiteral("hi"));
        // The rows are asked for again on the same loaded screen, with no second fetch, and the
        // title must follow the new language.
        QCOMPARE(screen.earningsRows().first().toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("K-1 · 3.5 कि.मी."));
        // The tests that follow compare English texts, so the language is put back.
        appLang().set(QStringLiteral("en"));
    }

    // The reply has zero totals and no `list` at all. The four cards still show, because the
    // earnings object is there, and the missing list counts as an empty one.
    void aPartnerWithNoJobsSeesTheEmptyLine() {
        AppRuntime *run = startWith(gigPartner);
        m_server->on(
            "GET", moneyPath,
            ScriptedReply::json(200, jsonText("{'earnings':{'today':0,'owed':0,'paid':0,'jobs':0}}")));
        MoneyScreen screen(*run->root);
        await(screen._load());
        QCOMPARE(screen.stats().size(), 4);
        QCOMPARE(screen.earningsEmpty(), QStringLiteral("No jobs done yet."));
    }

    // For a paid deposit the sum still held is shown, falling back to the full amount when `held`
    // is 0: 500 with 0 held reads ₹500, and 500 with '350' held reads ₹350. Paying takes both the
    // status 'pending' and a link that is not empty. An unknown status reads as not paid yet, but
    // offers no payment even with a link.
    void theDepositFollowsItsStatus_data() {
        QTest::addColumn<QByteArray>("deposit");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("pay");
        QTest::newRow("paid, nothing held")
            << jsonText("{'status':'paid','amount':500,'held':0,'link':'https://pay.example/d'}")
            << QStringLiteral("Held by the store: ₹500") << false;
        QTest::newRow("paid, part held") << jsonText("{'status':'paid','amount':500,'held':'350'}")
                                         << QStringLiteral("Held by the store: ₹350") << false;
        QTest::newRow("waived") << jsonText("{'status':'waived','amount':500}")
                                << QStringLiteral("Not needed for you") << false;
        QTest::newRow("refunded") << jsonText("{'status':'refunded','amount':500}")
                                  << QStringLiteral("Refunded") << false;
        QTest::newRow("pending with a link")
            << jsonText("{'status':'pending','amount':500,'link':'https://pay.example/d'}")
            << QStringLiteral("Not paid yet: ₹500") << true;
        QTest::newRow("pending, empty link") << jsonText("{'status':'pending','amount':500,'link':''}")
                                             << QStringLiteral("Not paid yet: ₹500") << false;
        QTest::newRow("unknown status with a link")
            << jsonText("{'status':'on_hold','amount':500,'link':'https://pay.example/d'}")
            << QStringLiteral("Not paid yet: ₹500") << false;
    }
    // Signed in as a plain rider, which shows that the deposit, unlike the earnings, does not
    // depend on the partner flag.
    void theDepositFollowsItsStatus() {
        QFETCH(QByteArray, deposit);
        QFETCH(QString, state);
        QFETCH(bool, pay);
        AppRuntime *run = startWith(rider);
        // The row holds just the deposit object, so it is wrapped here into a full reply that has
        // no cash and no earnings.
        m_server->on("GET", moneyPath, ScriptedReply::json(200, "{\"deposit\":" + deposit + "}"));
        MoneyScreen screen(*run->root);
        await(screen._load());
        QVERIFY(screen.showDeposit());
        QCOMPARE(screen.depositState(), state);
        QCOMPARE(screen.showPay(), pay);
        // Called whether or not the button shows. Where paying is not offered the call must open
        // nothing, so the rule is kept by the controller as well as by the button's visibility.
        screen.pay();
        QCOMPARE(m_urls->opened,
                 pay ? QList<QUrl>{QUrl(QStringLiteral("https://pay.example/d"))} : QList<QUrl>{});
    }

    void aPaymentLinkOpensOnlyAsAWebPage_data() { testing::addPaymentLinkRows(); }
    void aPaymentLinkOpensOnlyAsAWebPage() {
        QFETCH(QString, link);
        AppRuntime *run = startWith(rider);
        const Json reply = {{"deposit", {{"status", "pending"}, {"amount", 500}, {"link", toStd(link)}}}};
        m_server->on("GET", moneyPath, ScriptedReply::json(200, QByteArray::fromStdString(reply.dump())));
        MoneyScreen screen(*run->root);
        await(screen._load());
        QVERIFY(screen.showPay());
        testing::checkPayPress(run->navigator, *m_urls, [&screen] { screen.pay(); });
    }

    // One screen goes through four loads, and the order matters: two failures before there is
    // data, a success, then a failure after it. Scripting the route again replaces the reply for
    // the next load.
    void aFailureShowsOnlyWhileThereIsNoData() {
        AppRuntime *run = startWith(rider);
        MoneyScreen screen(*run->root);
        QVERIFY(screen.errorText().isEmpty()); // loading: the spinner

        // The service answered, so its own error text is what the screen must show.
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(403, jsonText("{'error':'Your account is paused.'}")));
        await(screen._load());
        QVERIFY(!screen.hasData());
        QCOMPARE(screen.errorText(), QStringLiteral("Your account is paused."));

        // No answer arrives this time, so the text is the app's own and must replace the message
        // left by the earlier failure.
        m_server->on("GET", moneyPath, ScriptedReply::dropConnection());
        await(screen._load());
        QCOMPARE(screen.errorText(),
                 QStringLiteral("Could not reach KALIVO — check your internet connection."));

        // The first success brings data and must also clear the error.
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':80,'orders':1}}")));
        await(screen._load());
        QVERIFY(screen.hasData());
        QVERIFY(screen.errorText().isEmpty());

        // A later failure keeps what was shown, without a message.
        m_server->refuseConnections(true);
        await(screen._load());
        QVERIFY(screen.hasData());
        QVERIFY(screen.errorText().isEmpty());
        QCOMPARE(screen.cashAmount(), QStringLiteral("₹80"));
    }

    // The tab keeps what failed, not its words: a change of language says it in the new one.
    void theErrorFollowsTheLanguage_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("english");
        QTest::newRow("not reached") << ScriptedReply::dropConnection()
                                     << QStringLiteral(
                                            "Could not reach KALIVO — check your internet connection.");
        QTest::newRow("a portal's page")
            << ScriptedReply::text(200, "<html>Wi-Fi</html>", "text/html")
            << QStringLiteral("Could not reach KALIVO — check your internet connection.");
    }
    void theErrorFollowsTheLanguage() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, english);
        AppRuntime *run = startWith(rider);
        m_server->on("GET", moneyPath, reply);
        MoneyScreen screen(*run->root);
        appLang().set(QStringLiteral("hi"));
        await(screen._load());
        QCOMPARE(screen.errorText(), t(english));
        appLang().set(QStringLiteral("ta"));
        QCOMPARE(screen.errorText(), t(english));
        QVERIFY(t(english) != english);
        appLang().set(QStringLiteral("en"));
        QCOMPARE(screen.errorText(), english);
    }

    // Coming back to the tab fetches again only when the jobs store changed meanwhile (a cash
    // delivery), so the two cash totals never disagree; a refresh with the same lists does not.
    void theTabFetchesAgainWhenTheJobsChanged() {
        AppRuntime *run = startWith(gigPartner);
        const QString jobsPath = QStringLiteral("/api/v1/delivery/jobs");
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':80,'orders':1}}")));
        m_server->on("GET", jobsPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':80,'orders':1}}")));
        await(run->jobs.refresh(run->api));
        MoneyScreen screen(*run->root);
        await(screen._load());
        const auto fetches = [&] { return m_server->requests("GET", moneyPath).size(); };
        const qsizetype before = fetches();

        await(run->jobs.refresh(run->api)); // the same lists: nothing new
        screen.shown();
        QTest::qWait(50);
        QCOMPARE(fetches(), before);

        m_server->on("GET", jobsPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':430,'orders':2}}")));
        await(run->jobs.refresh(run->api));
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':430,'orders':2}}")));
        screen.shown();
        QTRY_COMPARE(fetches(), before + 1);
        QTRY_COMPARE(screen.cashAmount(), QStringLiteral("₹430"));
        screen.shown(); // fetched since: once is enough
        QTest::qWait(50);
        QCOMPARE(fetches(), before + 1);
    }

    // The hint names the Jobs tab by the word the tab itself shows, in every language.
    void theCashHintNamesTheJobsTabAsItIsShown() {
        AppRuntime *run = startWith(gigPartner);
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':80,'orders':1}}")));
        MoneyScreen screen(*run->root);
        await(screen._load());
        for (const Language &language : languages()) {
            appLang().set(language.code);
            QVERIFY2(screen.cashHint().contains(t(QStringLiteral("Jobs"))), qPrintable(language.code));
        }
        appLang().set(QStringLiteral("en"));
    }

    // The tab goes (a sign-out) while its fetch is under way: the late answer touches nothing.
    void aTabClosedWhileItFetchesIsLeftAlone() {
        // The reply is delayed so that the load is surely still waiting when the screen is
        // destroyed.
        AppRuntime *run = startWith(gigPartner);
        m_server->on("GET", moneyPath,
                     ScriptedReply::json(200, jsonText("{'cash':{'amount':80,'orders':1}}")).after(200));
        auto screen = std::make_unique<MoneyScreen>(*run->root);
        // The task is kept in a variable of its own, apart from the screen, so it can be waited
        // for after the screen has gone.
        auto fetch = screen->_load();
        QVERIFY(screen->loading());
        screen.reset();
        await(std::move(fetch)); // ends without touching the screen that has gone
    }
};

QTEST_MAIN(TestMoneyScreen)
#include "tst_money_screen.moc"
