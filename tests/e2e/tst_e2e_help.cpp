// The help centre against the stand-in service, the application on a fake device with the page's
// controller and the navigator played by the test: the service's topics fetched and kept, a
// question answered with its sources, a ticket that the operator's page lists, and questions
// held back after five in a minute.
#include "e2e/navigator_answers.h"
#include "screens/velk_help_page.h"
#include "standin_process.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

class TestE2eHelp : public QObject {
    Q_OBJECT

    StandinProcess m_standin;
    std::unique_ptr<AppFixture> m_app;
    AppRuntime *m_run = nullptr;
    std::unique_ptr<NavigatorAnswers> m_navigator;

    QString answerOf(VelkHelpPage &page, const QString &question) {
        page.setQuestion(question);
        await(page._sendQuestion());
        // The newest entry is at index 0. With no entries value(0) is an invalid variant, so the
        // result is an empty string and not a crash.
        return page.entries().value(0).toMap().value(u"answer"_s).toString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_standin.start(), qPrintable(m_standin.error())); }
    void cleanupTestCase() { m_standin.stop(); }

    void init() {
        m_app = std::make_unique<AppFixture>();
        m_run = m_app->start(nullptr, m_standin.origin());
        QVERIFY(m_run);
        m_navigator = std::make_unique<NavigatorAnswers>(m_run->navigator);
    }
    void cleanup() {
        // NavigatorAnswers keeps a reference to the running application's navigator, so it goes
        // first.
        m_navigator.reset();
        m_app.reset();
    }

    void theServicesTopicsAreFetchedAndKept() {
        VelkHelpPage page(*m_run->root);
        await(page._load());
        QVERIFY(!page.offline());
        const Json published =
            StandinProcess::getJson(m_standin.origin() + u"/api/v1/help/app/delivery"_s)["topics"];
        // Json counts in size_t and Qt's lists in qsizetype; QCOMPARE wants both sides of one
        // type.
        QCOMPARE(page.topics().size(), qsizetype(published.size()));
        QVERIFY(page.topics().size() > 3); // more than the built-in three
        const QString saved = m_app->device->prefs->values.value(u"velk.help.topics"_s).toString();
        // The preference holds the topics as JSON text, so it is parsed before counting.
        QCOMPARE(Json::parse(toStd(saved)).size(), published.size());

        // Without signal the next page shows what was kept, with the offline line.
        QCOMPARE(m_standin.operatorPost(u"/operator/api/no-signal"_s, {{"on", true}}), 200);
        VelkHelpPage later(*m_run->root);
        await(later._load());
        // Signal comes back before the checks: a failed check leaves the test at once, and the
        // shared service would stay without signal for the tests after it.
        QCOMPARE(m_standin.operatorPost(u"/operator/api/no-signal"_s, {{"on", false}}), 200);
        QVERIFY(later.offline());
        QCOMPARE(later.topics().size(), page.topics().size());
    }

    void aQuestionIsAnsweredWithItsSourcesAndTooManyAreHeldBack() {
        VelkHelpPage page(*m_run->root);
        await(page._load());
        const QString answer = answerOf(page, u"How does a return pickup work?"_s);
        QVERIFY2(answer.contains(u"Return pickups"_s), qPrintable(answer));
        // The bold marks of Markdown must not reach the displayed text.
        QVERIFY(!answer.contains(u"**"_s));
        const QVariantList sources = page.entries().value(0).toMap().value(u"sources"_s).toList();
        QVERIFY(!sources.isEmpty());
        const QString id = sources.first().toMap().value(u"id"_s).toString();
        QCOMPARE(id, u"return-pickups"_s);
        // A search that should match no topic is set first, so the checks below prove that
        // openSource() clears it and puts the source's topic at the top.
        page.setQuery(u"nothing like this"_s);
        page.openSource(id);
        QCOMPARE(page.query(), QString());
        QCOMPARE(page.topics().first().toMap().value(u"key"_s).toString(), u"help-return-pickups-true"_s);

        // Five questions a minute, this one included; the sixth is held back.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!answerOf(page, u"Where is the cash hand-back code?"_s).contains(u"Too many"_s));
        QCOMPARE(answerOf(page, u"And again?"_s), u"Too many requests — please try again later."_s);
        // The refusal is kept as an entry too: 1 + 4 answered questions and the one held back make
        // 6.
        QCOMPARE(page.entries().size(), 6);
    }

    void aTicketIsListedOnTheOperatorsPage() {
        VelkHelpPage page(*m_run->root);
        // The answer is registered before the page opens the sheet, because it is looked up at
        // that moment; without one the sheet would stay open. The name is left empty, and the
        // contact has a space on both sides.
        m_navigator->answer(u"VelkHelpContact"_s, [](QObject *) {
            return QVariant(QVariantMap{{u"name"_s, u""_s},
                                        {u"contact"_s, u" asha@example.in "_s},
                                        {u"message"_s, u"My earnings for Monday are missing."_s}});
        });
        await(page._contact());
        QCOMPARE(m_navigator->notices.size(), 1);
        const QString notice = m_navigator->notices.first();
        const QString prefix = u"Thank you — we will reply on your phone or email. Ticket no. "_s;
        QVERIFY2(notice.startsWith(prefix), qPrintable(notice));
        // Only digits may follow the prefix; with other text there toLongLong() gives 0 and the
        // comparison below fails.
        const qint64 number = notice.mid(prefix.size()).toLongLong();

        const Json tickets = m_standin.state()["tickets"];
        QVERIFY(!tickets.empty());
        const Json &ticket = tickets[0]; // newest first
        // The partner sees the ticket's id plus 1000, so id 1 is announced as 1001.
        QCOMPARE(1000 + ticket["id"].get<qint64>(), number);
        // The spaces typed around the contact are gone by the time the operator sees it.
        QCOMPARE(fromStd(ticket["contact"].get<std::string>()), u"asha@example.in"_s);
        QCOMPARE(fromStd(ticket["message"].get<std::string>()), u"My earnings for Monday are missing."_s);
        QCOMPARE(fromStd(ticket["app"].get<std::string>()), u"delivery"_s);
    }
};

QTEST_MAIN(TestE2eHelp)
#include "tst_e2e_help.moc"
