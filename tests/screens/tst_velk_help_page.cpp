// The help page's controller on a fake device against a scripted service: the saved topics and
// the offline line, the search, questions one at a time with their answers, the sources that
// open a topic, the contact form and its notices, and a page closed during each wait.
#include "e2e/navigator_answers.h"
#include "i18n/i18n.h"
#include "screens/velk_help_page.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

namespace {

// start() puts topics under this key before the app runs, and a test looks here to see that
// nothing was saved.
const QString kSavedKey = u"velk.help.topics"_s;
const QString kTopicsPath = u"/api/v1/help/app/delivery"_s;
const QString kAskPath = u"/api/v1/help/ask"_s;
const QString kTicketPath = u"/api/v1/help/ticket"_s;
// Expected in two places: as the line over the topics when the refresh brought none, and as the
// answer to a question that got no usable reply.
const QString kOffline = u"No internet — showing the help saved on this device."_s;
const QString kTooMany = u"Too many requests — please try again later."_s;
const QString kNotSent = u"Could not send — please try again."_s;

// Four topics to search: codes and cash in different members, a word only in tips and one only
// in flow, and a topic with an id that is a number.
const char *const kTopics =
    "[{'id':'road','title':'Your day','summary':'Deliveries from start to end','purpose':'Work',"
    "'steps':['Accept a job','Give the pickup CODES at the store'],'tags':['jobs','Cash'],"
    "'tips':['Carry a raincoat'],'flow':['Signal comes and goes']},"
    "{'id':'cash','title':'Cash on delivery','summary':'Collect the amount','purpose':'Keep the cash in "
    "step',"
    "'steps':['Count it'],'tags':['cod']},"
    "{'id':'apps','title':'Our apps','summary':'Open the others','steps':['Tap the apps button'],"
    "'tags':['update'],'tips':['Barcode of the app']},"
    "{'id':7,'title':'Handover code','summary':'At the counter','tags':['hand-over']}]";

// Keeps the order of the rows, so comparing the result also checks the order on the page. An id
// that is a number comes out as text, 7 as "7".
QStringList idsOf(const QVariantList &rows) {
    QStringList ids;
    for (const QVariant &row : rows)
        ids << row.toMap().value(u"id"_s).toString();
    return ids;
}

// A topic that is not shown gives an empty map, whose values read as empty or false. To prove that
// a topic is there and closed, check its key as well.
QVariantMap topicOf(const VelkHelpPage &page, const QString &id) {
    for (const QVariant &row : page.topics())
        if (row.toMap().value(u"id"_s).toString() == id)
            return row.toMap();
    return {};
}

// Index 0 is the newest question, since new ones go on top. An index past the end gives an empty
// map and does not crash.
QVariantMap entry(const VelkHelpPage &page, int at = 0) {
    return page.entries().value(at).toMap();
}

} // namespace

class TestVelkHelpPage : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // This pointer and the device below point into the fixture. init() sets them anew for each
    // test, and they must not be used once the fixture is reset.
    ScriptedServer *m_server = nullptr;
    FakePlatform *m_device = nullptr;
    AppRuntime *m_run = nullptr;
    std::unique_ptr<NavigatorAnswers> m_navigator;

    void start(const char *saved = kTopics,
               const char *me = "{'id':5,'business':'shop','name':'Ravi','active':true}") {
        m_app->storeSignedIn(jsonText(me));
        if (saved)
            m_device->prefs->values.insert(kSavedKey, QString::fromUtf8(jsonText(saved)));
        m_run = m_app->start();
        m_navigator = std::make_unique<NavigatorAnswers>(m_run->navigator);
    }
    // A page with its topics loaded; the refresh is answered with what was saved.
    std::unique_ptr<VelkHelpPage> loadedPage() {
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, jsonText(kTopics)));
        auto page = std::make_unique<VelkHelpPage>(*m_run->root);
        await(page->_load());
        return page;
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_device = m_app->device.get();
        // A request that no test scripted hangs instead of getting an error, so it cannot pass for
        // a failure the test meant. A test has to script each request it waits for.
        m_server->setFallback(ScriptedReply::stall());
    }
    void cleanup() {
        m_navigator.reset();
        // Stalled requests are let go while the server still exists, before the fixture takes it
        // down.
        m_server->stopStalling();
        m_app.reset();
        // The language is global to the process, not part of the fixture, so a test that changes
        // it would otherwise pass it on to the next.
        appLang().set(u"en"_s);
    }

    void withNothingSavedAndNoNetworkTheBuiltInTopicsShowOffline() {
        start(nullptr);
        m_server->refuseConnections(true);
        VelkHelpPage page(*m_run->root);
        // Connected before the load, or the signal for the topics shown at once would be missed.
        QSignalSpy shown(&page, &VelkHelpPage::topicsChanged);
        await(page._load());
        QCOMPARE(idsOf(page.topics()), (QStringList{u"delivery-app"_s, u"apps-overview"_s, u"paisa-app"_s}));
        QVERIFY(page.offline());
        QCOMPARE(page.offlineText(), kOffline);
        QVERIFY(shown.count() >= 2); // the saved ones at once, again when the refresh ended
        const QVariantMap card = page.topics().first().toMap();
        // The key is made of the id and whether a source opened the topic, here `false`. The page
        // keeps the expanded state by this key, so the two forms of one topic have separate
        // states.
        QCOMPARE(card.value(u"key"_s).toString(), u"help-delivery-app-false"_s);
        QCOMPARE(card.value(u"icon"_s).toString(), u"🛵"_s);
        QVERIFY(!card.value(u"expanded"_s).toBool());
    }

    // A reply of 200 with no topics counts as a failed refresh: the three built-in topics stay,
    // the offline line shows, and the store is not overwritten with an empty list.
    void anEmptyRefreshIsNotSavedAndShowsTheOfflineLine() {
        start(nullptr);
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, QByteArray(R"({"topics":[]})")));
        VelkHelpPage page(*m_run->root);
        await(page._load());
        QVERIFY(page.offline());
        QCOMPARE(page.topics().size(), 3);
        QVERIFY(!m_device->prefs->values.contains(kSavedKey));
    }

    void aRefreshReplacesTheSavedTopics() {
        start();
        m_server->on("GET", kTopicsPath,
                     ScriptedReply::json(200, QByteArray(R"([{"id":"new","title":"New"}])")));
        VelkHelpPage page(*m_run->root);
        await(page._load());
        QVERIFY(!page.offline());
        // Four topics were saved and one came, and one is shown: the refresh replaces the list and
        // does not merge into it.
        QCOMPARE(idsOf(page.topics()), QStringList{u"new"_s});
        // A topic without an icon shows the book; its lists only when they have elements.
        const QVariantMap card = page.topics().first().toMap();
        QCOMPARE(card.value(u"icon"_s).toString(), u"📘"_s);
        QVERIFY(card.value(u"lists"_s).toList().isEmpty());
    }

    void anOpenedTopicShowsItsListsNumberedAndBulleted() {
        start();
        auto page = loadedPage();
        const QVariantList lists = topicOf(*page, u"road"_s).value(u"lists"_s).toList();
        // Steps, flow and tips each give a list, in this fixed order, although the topic names its
        // tips before its flow. The purpose and the tags give none.
        QCOMPARE(lists.size(), 3);
        QCOMPARE(lists[0].toMap().value(u"heading"_s).toString(), u"Steps"_s);
        QCOMPARE(lists[0].toMap().value(u"lines"_s).toStringList(),
                 (QStringList{u"1. Accept a job"_s, u"2. Give the pickup CODES at the store"_s}));
        QCOMPARE(lists[1].toMap().value(u"heading"_s).toString(), u"How it works"_s);
        QCOMPARE(lists[1].toMap().value(u"lines"_s).toStringList(),
                 QStringList{u"• Signal comes and goes"_s});
        QCOMPARE(lists[2].toMap().value(u"heading"_s).toString(), u"Tips"_s);
        QCOMPARE(lists[2].toMap().value(u"lines"_s).toStringList(), QStringList{u"• Carry a raincoat"_s});
    }

    void theSearchFindsEveryWordInTheSearchedMembers_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        const QStringList all{u"road"_s, u"cash"_s, u"apps"_s, u"7"_s};
        QTest::newRow("empty") << QString() << all;
        // Spaces hold no word to look for, so the search leaves out nothing.
        QTest::newRow("spaces only") << u"   \t "_s << all;
        // Each word may be found in a different member: "cash" is in the tags of `road` and "code"
        // inside "CODES" in its steps. The topic `cash` has only "cod", which does not contain
        // "code".
        QTest::newRow("two words, two spaces, any case") << u"Cash  CODE"_s << QStringList{u"road"_s};
        QTest::newRow("inside a longer word") << u"code"_s << QStringList{u"road"_s, u"7"_s};
        // The purpose of `cash`, "Keep the cash in step", holds all three words in another order,
        // so the query is not matched as one phrase.
        QTest::newRow("words in any order") << u"step in cash"_s << QStringList{u"cash"_s};
        QTest::newRow("a word only in tips") << u"raincoat"_s << QStringList();
        QTest::newRow("a word only in flow") << u"signal"_s << QStringList();
        // "Barcode" stands only in the tips of `apps`. That also explains why `apps` is missing
        // from the results for "code" and "COD".
        QTest::newRow("tips are not searched, also inside words") << u"barcode"_s << QStringList();
        // Found as a whole tag in `cash`, but also inside "CODES" in `road` and inside "code" in
        // the title of topic 7.
        QTest::newRow("a tag") << u"COD"_s << QStringList{u"road"_s, u"cash"_s, u"7"_s};
        QTest::newRow("no such word") << u"umbrella"_s << QStringList();
    }
    void theSearchFindsEveryWordInTheSearchedMembers() {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        start();
        auto page = loadedPage();
        QSignalSpy changed(page.get(), &VelkHelpPage::topicsChanged);
        page->setQuery(query);
        QCOMPARE(idsOf(page->topics()), ids);
        // Setting the text it already has signals nothing, hence 0 for the empty query. Spaces
        // change the text and signal once, even though the same topics stay.
        QCOMPARE(changed.count(), query.isEmpty() ? 0 : 1);
    }

    void aQuestionIsAnsweredWithoutMarksAndWithItsSources() {
        start();
        auto page = loadedPage();
        m_server->on(
            "POST", kAskPath,
            ScriptedReply::json(200, QByteArray(R"({"answer":"Give the **pickup code** at the **store**.",)"
                                                R"("sources":[{"id":"cash","title":"Cash on delivery"},)"
                                                R"(3,{"id":7,"title":"Handover code"}]})")));
        page->setQuestion(u"  Where do I give the code?  "_s);
        await(page->_sendQuestion());
        const QVariantMap chat = entry(*page);
        QCOMPARE(chat.value(u"question"_s).toString(), u"❓ Where do I give the code?"_s);
        QCOMPARE(chat.value(u"answer"_s).toString(), u"Give the pickup code at the store."_s);
        QVERIFY(chat.value(u"answered"_s).toBool());
        const QVariantList sources = chat.value(u"sources"_s).toList();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(sources[0].toMap().value(u"label"_s).toString(), u"📖 Cash on delivery"_s);
        QCOMPARE(sources[1].toMap().value(u"id"_s).toString(), u"7"_s);
        QVERIFY(!page->busy());
        const QList<ScriptedRequest> asked = m_server->requests("POST", kAskPath);
        QCOMPARE(asked.size(), 1);
        // The question's own request: the page's background fetches may come after it.
        QCOMPARE(asked.first().jsonBody().value(u"question"_s).toString(), u"Where do I give the code?"_s);
    }

    void aQuestionWithoutAnAnswerSaysWhy_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("no reply") << ScriptedReply::dropConnection() << kOffline;
        // A page of HTML with status 200 is no answer from the service, so it is treated like no
        // connection at all.
        QTest::newRow("not JSON") << ScriptedReply::text(200, "<html>", "text/html") << kOffline;
        // The body does carry an answer, "x", but the status 429 takes precedence and the text is
        // not shown.
        QTest::newRow("rate limited")
            << ScriptedReply::json(429, QByteArray(R"({"answer":"x","detail":"Too many"})")) << kTooMany;
        QTest::newRow("refused without an answer")
            << ScriptedReply::json(500, QByteArray(R"({"detail":"Oops"})")) << kNotSent;
        // A proper reply that lacks the text is no error: the entry is answered with an empty text
        // and no notice takes its place.
        QTest::newRow("an answer without text") << ScriptedReply::json(200, QByteArray("{}")) << QString();
    }
    void aQuestionWithoutAnAnswerSaysWhy() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, answer);
        start();
        auto page = loadedPage();
        m_server->on("POST", kAskPath, reply);
        page->setQuestion(u"Why?"_s);
        await(page->_sendQuestion());
        QCOMPARE(entry(*page).value(u"answer"_s).toString(), answer);
        QVERIFY(entry(*page).value(u"sources"_s).toList().isEmpty());
        // Each kind of failure has to end the busy state too, because a page that stays busy
        // ignores the next question.
        QVERIFY(!page->busy());
    }

    void oneQuestionAtATime() {
        start();
        auto page = loadedPage();
        // The delay leaves 300 ms in which the first question is still open while the second is
        // tried.
        m_server->on("POST", kAskPath,
                     ScriptedReply::json(200, QByteArray(R"({"answer":"First"})")).after(300));
        page->setQuestion(u"First?"_s);
        page->sendQuestion();
        QVERIFY(page->busy());
        QCOMPARE(page->question(), QString()); // the box is cleared when it is sent
        QCOMPARE(entry(*page).value(u"answered"_s).toBool(), false);

        page->setQuestion(u"Second?"_s);
        await(page->_sendQuestion()); // ignored while the first is under way
        // The ignored question stays in the box, unlike a sent one, so the partner does not have
        // to type it again.
        QCOMPARE(page->question(), u"Second?"_s);
        QCOMPARE(page->entries().size(), 1);

        QTRY_VERIFY(!page->busy());
        QCOMPARE(entry(*page).value(u"answer"_s).toString(), u"First"_s);
        QCOMPARE(m_server->requests("POST", kAskPath).size(), 1);

        // Now it goes, and shows above the first.
        m_server->on("POST", kAskPath, ScriptedReply::json(200, QByteArray(R"({"answer":"Second"})")));
        // The question is not set again: this sends the "Second?" that was left in the box.
        await(page->_sendQuestion());
        QCOMPARE(page->entries().size(), 2);
        QCOMPARE(entry(*page, 0).value(u"answer"_s).toString(), u"Second"_s);
        QCOMPARE(entry(*page, 1).value(u"answer"_s).toString(), u"First"_s);
    }

    void anEmptyQuestionSendsNothing() {
        start();
        auto page = loadedPage();
        // A space and a line break are trimmed away to nothing, so there is neither an entry nor a
        // request.
        page->setQuestion(u" \n "_s);
        await(page->_sendQuestion());
        QVERIFY(page->entries().isEmpty());
        QVERIFY(m_server->requests("POST", kAskPath).isEmpty());
    }

    void aSourceOpensItsTopicFirstAndExpanded() {
        start();
        auto page = loadedPage();
        page->setExpanded(u"help-apps-false"_s, false); // closed by hand before
        page->setExpanded(u"help-road-false"_s, true);  // another one opened by hand
        page->setQuery(u"code"_s);
        // `apps` is not among the results here, so the source opened next points to a topic that
        // the search hides.
        QCOMPARE(idsOf(page->topics()), (QStringList{u"road"_s, u"7"_s}));

        QSignalSpy query(page.get(), &VelkHelpPage::queryChanged);
        page->openSource(u"apps"_s);
        QCOMPARE(page->query(), QString());
        // Opening a source clears the search, as the topic could stay hidden otherwise, and tells
        // the search box so exactly once.
        QCOMPARE(query.count(), 1);
        // Only the opened topic moves to the front; the others keep the order in which they came.
        QCOMPARE(idsOf(page->topics()), (QStringList{u"apps"_s, u"road"_s, u"cash"_s, u"7"_s}));
        const QVariantMap open = topicOf(*page, u"apps"_s);
        // The key now ends in `true`, so the topic opens although it was closed by hand under the
        // key ending in `false`.
        QCOMPARE(open.value(u"key"_s).toString(), u"help-apps-true"_s);
        QVERIFY(open.value(u"expanded"_s).toBool());
        QVERIFY(topicOf(*page, u"road"_s).value(u"expanded"_s).toBool()); // its own state survives

        // Another source: the first goes back to its place, closed; a number id is text.
        page->setExpanded(u"help-apps-true"_s, false);
        page->openSource(u"7"_s);
        // `apps` is back in third place among the topics as they came, behind `road` and `cash`,
        // and only topic 7 stands in front.
        QCOMPARE(idsOf(page->topics()), (QStringList{u"7"_s, u"road"_s, u"cash"_s, u"apps"_s}));
        QVERIFY(topicOf(*page, u"7"_s).value(u"expanded"_s).toBool());
        QCOMPARE(topicOf(*page, u"apps"_s).value(u"key"_s).toString(), u"help-apps-false"_s);
        QVERIFY(!topicOf(*page, u"apps"_s).value(u"expanded"_s).toBool());

        // The same source again opens a topic the partner had closed.
        page->setExpanded(u"help-7-true"_s, false);
        page->openSource(u"7"_s);
        // The key is the same as before, so the closed state stored for it has to be overwritten;
        // a default for new keys would not be enough.
        QVERIFY(topicOf(*page, u"7"_s).value(u"expanded"_s).toBool());

        // A search that leaves the open topic out shows it nowhere.
        page->setQuery(u"cod"_s);
        // Topic 7 matches "cod" and keeps its place in front, so a search narrows the list but
        // does not undo the opened source.
        QCOMPARE(idsOf(page->topics()), (QStringList{u"7"_s, u"road"_s, u"cash"_s}));
        page->setQuery(u"update"_s);
        QCOMPARE(idsOf(page->topics()), QStringList{u"apps"_s});
    }

    void theContactFormOpensATicket_data() {
        // Holds what the dialog hands back: a map of the fields when sent, `false` when cancelled,
        // or an invalid value when it was closed some other way.
        QTest::addColumn<QVariant>("form");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("notice"); // empty: nothing is sent and nothing said
        QTest::addColumn<QByteArray>("sent");
        const auto form = [](const char *name, const char *contact, const char *message) {
            return QVariant(QVariantMap{{u"name"_s, QString::fromUtf8(name)},
                                        {u"contact"_s, QString::fromUtf8(contact)},
                                        {u"message"_s, QString::fromUtf8(message)}});
        };
        const ScriptedReply made = ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":42})"));
        QTest::newRow("cancelled") << QVariant(false) << made << QString() << QByteArray();
        QTest::newRow("closed another way") << QVariant() << made << QString() << QByteArray();
        // The contact holds only spaces and counts as empty after trimming. The notice appears and
        // no request is made.
        QTest::newRow("no contact") << form("Ravi", "  ", "Help") << made
                                    << u"Please write your message and a phone number or email."_s
                                    << QByteArray();
        QTest::newRow("no message") << form("Ravi", "98450", "\n") << made
                                    << u"Please write your message and a phone number or email."_s
                                    << QByteArray();
        // Only the contact and the message are required, so an empty name is sent as it is. Both
        // texts go out trimmed, together with the id of the app.
        QTest::newRow("no name, a number")
            << form("", " 98450 12345 ", " My pay is late. ") << made
            << u"Thank you — we will reply on your phone or email. Ticket no. 42"_s
            << QByteArray(
                   R"({"app":"delivery","name":"","contact":"98450 12345","message":"My pay is late."})");
        // The ticket id may be a number or a text; either one is put into the notice as it came.
        QTest::newRow("a ticket code")
            << form("Ravi", "r@x.in", "Hi")
            << ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":"T-9"})"))
            << u"Thank you — we will reply on your phone or email. Ticket no. T-9"_s
            << QByteArray(R"({"app":"delivery","name":"Ravi","contact":"r@x.in","message":"Hi"})");
        QTest::newRow("rate limited")
            << form("Ravi", "r@x.in", "Hi") << ScriptedReply::json(429, QByteArray(R"({"detail":"Slow"})"))
            << kTooMany
            << QByteArray(R"({"app":"delivery","name":"Ravi","contact":"r@x.in","message":"Hi"})");
        QTest::newRow("not made")
            << form("Ravi", "r@x.in", "Hi") << ScriptedReply::json(400, QByteArray(R"({"ok":false})"))
            << kNotSent
            << QByteArray(R"({"app":"delivery","name":"Ravi","contact":"r@x.in","message":"Hi"})");
        // The reply starts with status 200 and `ok`, but the connection ends before the body is
        // complete. The padding makes it long enough to be cut. Half a reply must not be taken for
        // a ticket.
        QTest::newRow("no reply")
            << form("Ravi", "r@x.in", "Hi")
            << ScriptedReply::cutMidReply(200, QByteArray(R"({"ok":true,"ticket_id":1,"pad":")") +
                                                   QByteArray(4000, 'x') + "\"}")
            << kNotSent
            << QByteArray(R"({"app":"delivery","name":"Ravi","contact":"r@x.in","message":"Hi"})");
    }
    void theContactFormOpensATicket() {
        QFETCH(QVariant, form);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, notice);
        QFETCH(QByteArray, sent);
        start();
        auto page = loadedPage();
        m_server->on("POST", kTicketPath, reply);
        // Set before the form is opened, so the dialog is answered at once with the value of this
        // data row.
        m_navigator->answer(u"VelkHelpContact"_s, [form](QObject *) { return form; });
        await(page->_contact());
        // The form works on the page itself and has no controller of its own.
        QCOMPARE(m_navigator->last(u"VelkHelpContact"_s)->controller.data(),
                 static_cast<QObject *>(page.get()));
        // The whole list is compared, so a second notice fails the test as well as a wrong one.
        QCOMPARE(m_navigator->notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        const QList<ScriptedRequest> tickets = m_server->requests("POST", kTicketPath);
        QCOMPARE(tickets.size(), sent.isEmpty() ? 0 : 1);
        // Compared as JSON objects, so the order of the members does not matter, but an extra or
        // missing one does.
        if (!sent.isEmpty())
            QCOMPARE(tickets.first().jsonBody(), QJsonDocument::fromJson(sent).object());
    }

    // The pages are made on the heap so that each can be deleted at a chosen moment. Work that
    // goes on afterwards would touch a deleted page, so it has to notice that the page is gone.
    void thePageClosedDuringAWaitChangesNothing() {
        start();
        m_server->on("POST", kTicketPath,
                     ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":1})")).after(200));
        m_server->on("POST", kAskPath, ScriptedReply::json(200, QByteArray(R"({"answer":"a"})")).after(200));
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, QByteArray(R"([{"id":"x"}])")).after(200));

        // The refresh.
        auto *loading = new VelkHelpPage(*m_run->root);
        loading->load();
        // Waits until the request has reached the server; deleting the page earlier would not test
        // a reply that is still to come.
        QTRY_COMPARE(m_server->requests("GET", kTopicsPath).size(), 1);
        delete loading;
        // The question.
        auto *asking = new VelkHelpPage(*m_run->root);
        asking->setQuestion(u"q"_s);
        asking->sendQuestion();
        QTRY_COMPARE(m_server->requests("POST", kAskPath).size(), 1);
        delete asking;
        // The form, closed with the page under it.
        auto *form = new VelkHelpPage(*m_run->root);
        form->contact();
        QTRY_VERIFY(m_navigator->last(u"VelkHelpContact"_s));
        // Read while the dialog is known to be open, because the form is answered by this number
        // after its page is deleted.
        const int request = m_navigator->last(u"VelkHelpContact"_s)->request;
        delete form;
        // The contact and the message are both filled in, so a living page would send this ticket.
        // That none goes out is due to the deleted page alone.
        m_navigator->dismiss(request, QVariantMap{{u"contact"_s, u"1"_s}, {u"message"_s, u"m"_s}});
        // The ticket.
        m_navigator->answer(u"VelkHelpContact"_s, [](QObject *) {
            return QVariant(QVariantMap{{u"contact"_s, u"1"_s}, {u"message"_s, u"m"_s}});
        });
        auto *sending = new VelkHelpPage(*m_run->root);
        sending->contact();
        // The one request belongs to this page. If the form closed above had sent its ticket too,
        // the count would be two.
        QTRY_COMPARE(m_server->requests("POST", kTicketPath).size(), 1);
        delete sending;

        // The replies are held back 200 ms, so 400 ms is enough for the last of them to arrive and
        // do its harm, if it could.
        QTest::qWait(400); // every reply arrives after its page is gone
        QVERIFY(m_navigator->notices.isEmpty());
        QCOMPARE(m_server->requests("POST", kTicketPath).size(), 1); // none for the closed form
    }

    void theFullHelpCenterOpensInTheBrowser() {
        start();
        VelkHelpPage page(*m_run->root);
        page.openHelpCenter();
        QCOMPARE(m_device->urls->opened, QList<QUrl>{QUrl(m_server->origin() + u"/help/"_s)});
        QVERIFY(m_navigator->notices.isEmpty());
    }

    // Where nothing opens the help centre, a notice says so with its address and offers to
    // copy it, as Call and Map do.
    void aHelpCenterThatCannotOpenIsOfferedToCopy() {
        start();
        m_device->urls->handles = false;
        VelkHelpPage page(*m_run->root);
        QSignalSpy notices(&m_run->navigator, &Navigator::noticeRequested);
        page.openHelpCenter();
        QTRY_COMPARE(notices.size(), 1);
        const QString address = m_server->origin() + u"/help/"_s;
        QCOMPARE(notices.first().at(1).toString(),
                 u"Nothing on this computer can open the Help Center: "_s + address);
        QCOMPARE(notices.first().at(2).toString(), u"Copy"_s);
        m_run->navigator.closed(notices.first().at(0).toInt(), true);
        QTRY_COMPARE(m_device->clipboard->content, address);
    }

    // The contact form starts with the signed-in partner's name and phone; signed out, empty.
    void theContactFormStartsWithThePartner() {
        start(kTopics,
              "{'id':5,'business':'shop','name':' Asha Devi ','phone':'+91 98450 12345','active':true}");
        VelkHelpPage page(*m_run->root);
        QCOMPARE(page.contactName(), u"Asha Devi"_s);
        QCOMPARE(page.contactPhone(), u"+91 98450 12345"_s);
        await(m_run->session.signOut());
        QCOMPARE(page.contactName(), QString());
        QCOMPARE(page.contactPhone(), QString());
    }

    void theTextsFollowTheLanguage() {
        start();
        VelkHelpPage page(*m_run->root);
        VelkHelpButton button;
        button.setApp(m_run->root.get());
        // The page has to signal the change of language itself, since its texts are read anew only
        // when it does.
        QSignalSpy changed(&page, &VelkHelpPage::changed);
        appLang().set(u"hi"_s);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(page.title(), u"🛟 सहायता और सपोर्ट"_s);
        // The tooltip is the title without the emoji, which the button supplies as its icon.
        QCOMPARE(button.tooltip(), u"सहायता और सपोर्ट"_s);
        QCOMPARE(page.askText(), u"पूछें"_s);
        QCOMPARE(page.contactText(), u"🎫 सपोर्ट से संपर्क करें"_s);
        appLang().set(u"sa"_s); // not in the link texts: through the catalogue
        // Checks only that the title is no longer the English one, so the wording in the catalogue
        // can change without breaking the test.
        QVERIFY(page.title() != u"🛟 Help & support"_s);
        QCOMPARE(button.icon(), u"🛟"_s);
    }

    void theButtonOpensOnePageAtATime() {
        start();
        VelkHelpButton button;
        button.setApp(m_run->root.get());
        button.open();
        button.open();
        // The two calls above come before the first page has closed, so the second must not open
        // another.
        QTRY_COMPARE(m_navigator->openViews().size(), 1);
        const NavigatorAnswers::Opened page = m_navigator->openViews().first();
        QCOMPARE(page.view, u"VelkHelpPage"_s);
        QCOMPARE(page.kind, Navigator::Kind::Page);
        QVERIFY(qobject_cast<VelkHelpPage *>(page.controller.data()));
        m_navigator->dismiss(page.request);
        // The pointer turns null when the controller is destroyed, which shows that closing the
        // page leaves no controller behind.
        QTRY_VERIFY(!page.controller); // the page's controller goes with it
        // After the page is closed the button has to work again; a button that still thought it
        // open would do nothing here.
        button.open();
        QTRY_COMPARE(m_navigator->openViews().size(), 1);
    }
};

// Supplies main(), and as in the other tests with Q_OBJECT in a .cpp the moc output has to follow
// the class.
QTEST_MAIN(TestVelkHelpPage)
#include "tst_velk_help_page.moc"
