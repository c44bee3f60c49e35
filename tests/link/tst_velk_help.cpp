// The help centre's data on a fake device against a scripted service: the saved topics and the
// built-in fallback, the refresh that replaces them only with a usable list, the question and
// ticket requests with their replies, and the full help centre on the web.
#include "i18n/i18n.h"
#include "link/velk_apps.h"
#include "link/velk_help.h"
#include "link/velk_http.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/json_compare.h"
#include "support/scripted_server.h"

#include <algorithm>
#include <memory>
#include <QNetworkAccessManager>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The key the help object reads and writes in the preferences. The tests put values under it
// directly and read them back, so it has to change together with the one the help object uses.
const QString kSavedKey = u"velk.help.topics"_s;
const QString kTopicsPath = u"/api/v1/help/app/delivery"_s;

// Keeps the order of the topics, so a comparison with a list of ids checks the order as well as
// which topics are there.
QStringList idsOf(const VelkHelpTopics &topics) {
    QStringList ids;
    for (const Json &topic : topics)
        ids << text(topic, "id");
    return ids;
}

// Gives -1 when the member is missing or is no array, which keeps a lost list apart from an empty
// one that gives 0. A check for more than 0 fails on both.
qsizetype countOf(const Json &topic, const char *name) {
    const Json *list = member(topic, name);
    return list && list->is_array() ? qsizetype(list->size()) : -1;
}

// The fallback's ids in the order it gives them. The test of the built-in topics reads them by
// position (0, 1 and 2) after comparing with this list, so a new order here also moves those
// checks.
const QStringList builtInIds = {u"delivery-app"_s, u"apps-overview"_s, u"paisa-app"_s};

} // namespace

class TestVelkHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<FakePlatform> m_device;
    // Taken out of the device in init(). The help object works on the preferences and URL opener
    // in here, while the tests reach the same fakes through the device.
    Platform m_platform;
    std::unique_ptr<QNetworkAccessManager> m_client;
    std::unique_ptr<VelkHttp> m_http;
    std::unique_ptr<VelkHelp> m_help;

    // Still usable after take(), so a test can fill the store, read it or make it fail while the
    // help object is already using it.
    FakePrefs &prefs() { return *m_device->prefs; }

private Q_SLOTS:
    // Goes from the bottom up: the HTTP layer is given the client, the origin and the clock, and
    // the help object is given the HTTP layer, the preferences and the URL opener. Each has to
    // exist before the line that passes it on.
    void init() {
        m_server = std::make_unique<ScriptedServer>();
        QVERIFY(m_server->isListening());
        m_device = std::make_unique<FakePlatform>();
        m_platform = m_device->take();
        m_client = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<VelkHttp>(*m_client, m_server->origin(), *m_platform.clock);
        // Short limits, because the rows with a stalled reply, for the refresh and for the ticket,
        // wait until the limit runs out. The other replies come from a local server and need far
        // less.
        m_help = std::make_unique<VelkHelp>(*m_http, *m_platform.prefs, *m_platform.urls,
                                            VelkHelp::Limits{300ms, 300ms});
    }
    // Takes things down in the reverse order of init(), so that no object outlives one it was
    // given: first the help object, then the HTTP layer, the client, the platform and the device.
    // Stalled replies are released before that.
    void cleanup() {
        m_server->stopStalling();
        m_help.reset();
        m_http.reset();
        m_client.reset();
        m_platform = Platform();
        m_device.reset();
        m_server.reset();
        // The language belongs to the whole process and not to a test object, so the test that
        // sets it to "ta" would otherwise pass it on to the ones after it.
        appLang().set(u"en"_s);
    }

    // Nothing is saved at this point, so the topics come from the fallback. The counts and titles
    // are exact: whoever edits the built-in texts has to change them here too.
    void theBuiltInTopicsTeachTheWholeRoad() {
        const VelkHelpTopics topics = m_help->velkHelpSaved();
        QCOMPARE(idsOf(topics), builtInIds);
        for (const Json &topic : topics) {
            QCOMPARE(text(topic, "cat"), u"apps"_s);
            QVERIFY(!text(topic, "title").isEmpty());
            QVERIFY(!text(topic, "summary").isEmpty());
            QVERIFY(countOf(topic, "steps") > 0);
        }
        // A reference into the list above, which therefore has to stay alive and unchanged to the
        // end of the test.
        const Json &delivery = topics[0];
        QCOMPARE(text(delivery, "icon"), u"🛵"_s);
        QCOMPARE(text(delivery, "title"),
                 u"KALIVO Delivery app — deliveries, proof at the door, codes, cash and earnings"_s);
        QCOMPARE(countOf(delivery, "steps"), 9);
        QCOMPARE(countOf(delivery, "flow"), 5);
        QCOMPARE(countOf(delivery, "tips"), 2);
        QCOMPARE(countOf(delivery, "tags"), 23);
        QCOMPARE(text(topics[1], "title"), u"Our apps: install, update and connect them"_s);
        // The third is about a sibling app of the built-in catalogue, named in its title.
        const auto sibling =
            std::find_if(builtInVelkApps().begin(), builtInVelkApps().end(), [&](const VelkApp &app) {
                // The app's own entry is left out. Without that, a title naming only this app
                // would pass as one about a sibling.
                return app.id != velkSelfId() && text(topics[2], "title").contains(app.name);
            });
        QVERIFY(sibling != builtInVelkApps().end());
        // The road of a delivery, each part where a partner would look for it.
        const QString road = QString::fromStdString(delivery.dump()).toLower();
        // The parts have to be written in lower case, since the dumped topic was lowered first.
        // The search covers the whole topic, so a part may stand in a step, a tip or a tag; on a
        // failure the missing part is printed.
        for (const char *part :
             {"link", "online", "accept", "pickup code", "customer’s code", "photo", "location",
              "without signal", "couldn’t deliver", "money tab", "return pickup", "cash hand-back"})
            QVERIFY2(road.contains(QString::fromUtf8(part)), part);
    }

    void theSavedTopicsOrTheBuiltInOnes_data() {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QStringList>("ids");
        // An invalid QVariant stands for no entry at all; the test then leaves the key out of the
        // store.
        QTest::newRow("nothing saved") << QVariant() << builtInIds;
        QTest::newRow("an empty array") << QVariant(u"[]"_s) << builtInIds;
        QTest::newRow("an empty topics member") << QVariant(u"{\"topics\":[]}"_s) << builtInIds;
        QTest::newRow("not JSON") << QVariant(u"{\"topics\":["_s) << builtInIds;
        QTest::newRow("an object without topics")
            << QVariant(u"{\"items\":[{\"id\":\"a\"}]}"_s) << builtInIds;
        QTest::newRow("topics that are no array") << QVariant(u"{\"topics\":{\"id\":\"a\"}}"_s) << builtInIds;
        // This is valid JSON and an array, but once the elements that are no objects are skipped
        // nothing is left, and an empty result counts as nothing saved.
        QTest::newRow("only elements that are no objects") << QVariant(u"[1,\"a\",null,[]]"_s) << builtInIds;
        // Of the six elements only the objects "a" and "b" count. The nested array is skipped as a
        // whole, so its "n" does not show up.
        QTest::newRow("a bare array, other elements skipped")
            << QVariant(u"[{\"id\":\"a\"},3,\"x\",null,[{\"id\":\"n\"}],{\"id\":\"b\"}]"_s)
            << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("wrapped in topics")
            << QVariant(u"{\"topics\":[{\"id\":\"a\"},7,{\"id\":\"b\"}]}"_s) << QStringList{u"a"_s, u"b"_s};
    }
    void theSavedTopicsOrTheBuiltInOnes() {
        QFETCH(QVariant, saved);
        QFETCH(QStringList, ids);
        // Inserts only a valid value, so that "nothing saved" tests a missing key and not an empty
        // one.
        if (saved.isValid())
            prefs().values.insert(kSavedKey, saved);
        QCOMPARE(idsOf(m_help->velkHelpSaved()), ids);
    }

    // An error while reading the store is treated like an empty store: the caller gets the
    // fallback and no exception.
    void aBrokenStoreGivesTheBuiltInTopics() {
        prefs().failing = true;
        QCOMPARE(idsOf(m_help->velkHelpSaved()), builtInIds);
    }

    // Both shapes of the body hold the same elements. The 5 is skipped, which leaves "x" and "y",
    // so one set of checks fits both rows.
    void aUsableRefreshIsSavedAndShown_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("wrapped") << QByteArray(R"({"topics":[{"id":"x","title":"X"},5,{"id":"y"}]})");
        QTest::newRow("bare array") << QByteArray(R"([{"id":"x","title":"X"},5,{"id":"y"}])");
    }
    void aUsableRefreshIsSavedAndShown() {
        QFETCH(QByteArray, body);
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, body));
        const std::optional<VelkHelpTopics> fresh = await(m_help->velkHelpRefresh());
        QVERIFY(fresh);
        // The extra parentheses are needed: the macro would otherwise take the comma inside the
        // braces as the start of another argument.
        QCOMPARE(idsOf(*fresh), (QStringList{u"x"_s, u"y"_s}));
        // Saved as the list that was read: a JSON array of the topic objects.
        QCOMPARE_JSON(Json::parse(toStd(prefs().values.value(kSavedKey).toString())),
                      Json::parse(R"([{"id":"x","title":"X"},{"id":"y"}])"));
        // Reads the list back through the help object, which shows that the form written by a
        // refresh is one the reader accepts.
        QCOMPARE(idsOf(m_help->velkHelpSaved()), (QStringList{u"x"_s, u"y"_s}));

        const ScriptedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, kTopicsPath);
        // Help is asked for without the partner's token.
        QVERIFY(!request.hasHeader("authorization"));
    }

    void anUnusableRefreshKeepsWhatWasSaved_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("200 with an empty topics array")
            << ScriptedReply::json(200, QByteArray(R"({"topics":[]})"));
        QTest::newRow("200 with no objects") << ScriptedReply::json(200, QByteArray("[1,2]"));
        QTest::newRow("200, not JSON") << ScriptedReply::text(200, "<html>Wi-Fi login</html>", "text/html");
        QTest::newRow("200, not UTF-8") << ScriptedReply::json(200, QByteArray("[{\"id\":\"\xff\"}]"));
        QTest::newRow("201") << ScriptedReply::json(201, QByteArray(R"([{"id":"x"}])"));
        QTest::newRow("404") << ScriptedReply::json(404, QByteArray(R"({"detail":"No help"})"));
        QTest::newRow("no answer in time") << ScriptedReply::stall();
        QTest::newRow("dropped") << ScriptedReply::dropConnection();
        QTest::newRow("larger than any topics") << ScriptedReply::json(
            200, "[{\"id\":\"x\",\"summary\":\"" + QByteArray(VelkCeiling::helpTopics, 'x') + "\"}]");
    }
    void anUnusableRefreshKeepsWhatWasSaved() {
        QFETCH(ScriptedReply, reply);
        const QString saved = u"[{\"id\":\"kept\"}]"_s;
        prefs().values.insert(kSavedKey, saved);
        m_server->on("GET", kTopicsPath, reply);
        QVERIFY(!await(m_help->velkHelpRefresh()));
        QCOMPARE(prefs().values.value(kSavedKey).toString(), saved);
    }

    // Starts from an empty store: the failed refresh must not create an entry, and the next read
    // still gives the fallback.
    void noNetworkIsNoRefresh() {
        QVERIFY(m_server->refuseConnections(true));
        QVERIFY(!await(m_help->velkHelpRefresh()));
        QVERIFY(!prefs().values.contains(kSavedKey));
        QCOMPARE(idsOf(m_help->velkHelpSaved()), builtInIds);
    }

    // The store fails only after the reply is scripted, and the topics come back all the same.
    // Saving is a side step of the refresh and its failure does not cost the caller the list.
    void aRefreshThatCannotBeSavedIsStillShown() {
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, QByteArray(R"([{"id":"x"}])")));
        prefs().failing = true;
        const std::optional<VelkHelpTopics> fresh = await(m_help->velkHelpRefresh());
        QVERIFY(fresh);
        QCOMPARE(idsOf(*fresh), QStringList{u"x"_s});
    }

    void aQuestionGoesWithTheAppsLanguage() {
        // Set after init() has built the help object, so the question must take the language at
        // the time of the call and not at construction.
        appLang().set(u"ta"_s);
        m_server->on("POST", u"/api/v1/help/ask"_s,
                     ScriptedReply::json(200, QByteArray(R"({"answer":"**Go** online","sources":[]})")));
        const std::optional<Json> reply = await(m_help->ask(u"How do I go online?"_s));
        QVERIFY(reply);
        // The reply's own members stay as they were sent, and the HTTP status is added beside them
        // as "_status".
        QCOMPARE_JSON(*reply, Json::parse(R"({"answer":"**Go** online","sources":[],"_status":200})"));
        const ScriptedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, u"/api/v1/help/ask"_s);
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("authorization"));
        QCOMPARE_JSON(Json::parse(request.body.toStdString()),
                      Json::parse(R"({"app":"delivery","question":"How do I go online?","lang":"ta"})"));
    }

    // White space goes from both ends, tabs and line breaks included, while the space inside the
    // number stays. A name of blanks only becomes "", and the member is still sent.
    void aTicketIsSentTrimmed() {
        m_server->on("POST", u"/api/v1/help/ticket"_s,
                     ScriptedReply::json(200, QByteArray(R"({"ok":true,"ticket_id":42})")));
        const std::optional<Json> reply =
            await(m_help->ticket(u"  "_s, u" 98450 12345\n"_s, u"\tWhere is my pay?  "_s));
        QVERIFY(reply);
        QCOMPARE(asInteger(member(*reply, "ticket_id")).value_or(-1), qint64(42));
        QCOMPARE_JSON(
            Json::parse(m_server->last().body.toStdString()),
            Json::parse(
                R"({"app":"delivery","name":"","contact":"98450 12345","message":"Where is my pay?"})"));
    }

    void aReplyObjectCarriesItsStatus_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("status");
        QTest::newRow("ok") << ScriptedReply::json(200, QByteArray(R"({"ok":true})")) << true << 200;
        QTest::newRow("rate limited")
            << ScriptedReply::json(429, QByteArray(R"({"detail":"Slow down"})")) << true << 429;
        QTest::newRow("refused") << ScriptedReply::json(400, QByteArray(R"({"ok":false})")) << true << 400;
        QTest::newRow("an array") << ScriptedReply::json(200, QByteArray("[]")) << false << 0;
        QTest::newRow("a page") << ScriptedReply::text(502, "<h1>Bad gateway</h1>", "text/html") << false
                                << 0;
        QTest::newRow("empty") << ScriptedReply::empty(204) << false << 0;
        QTest::newRow("not UTF-8") << ScriptedReply::json(200, QByteArray("{\"a\":\"\xc0\xaf\"}")) << false
                                   << 0;
        QTest::newRow("no answer in time") << ScriptedReply::stall() << false << 0;
        QTest::newRow("dropped") << ScriptedReply::dropConnection() << false << 0;
        QTest::newRow("larger than any reply")
            << ScriptedReply::json(200, "{\"ok\":true,\"pad\":\"" + QByteArray(VelkCeiling::helpReply, 'x') +
                                            "\"}")
            << false << 0;
    }
    void aReplyObjectCarriesItsStatus() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, answered);
        QFETCH(int, status);
        m_server->on("POST", u"/api/v1/help/ticket"_s, reply);
        const std::optional<Json> got = await(m_help->ticket(u"A"_s, u"a@b.in"_s, u"Hi"_s));
        QCOMPARE(got.has_value(), answered);
        if (answered)
            QCOMPARE(asInteger(member(*got, "_status")).value_or(-1), qint64(status));
    }

    void theFullHelpCenterOpensInTheBrowser() {
        QVERIFY(m_help->openHelpCenter());
        QCOMPARE(m_device->urls->opened, QList<QUrl>{QUrl(m_server->origin() + u"/help/"_s)});
        QCOMPARE(m_help->helpCenter(), QUrl(m_server->origin() + u"/help/"_s));
        m_device->urls->handles = false; // nothing on this computer opens it: the page is told
        QVERIFY(!m_help->openHelpCenter());
    }

    // The topics are asked for in the app's language, which the service gives where it has it.
    void theTopicsAreAskedForInTheAppsLanguage() {
        appLang().set(u"hi"_s);
        m_server->on("GET", kTopicsPath, ScriptedReply::json(200, QByteArray(R"([{"id":"x"}])")));
        QVERIFY(await(m_help->velkHelpRefresh()));
        appLang().set(u"en"_s);
        const ScriptedRequest request = m_server->last();
        QCOMPARE(request.path, kTopicsPath);
        QCOMPARE(request.query.queryItemValue(u"lang"_s), u"hi"_s);
    }
};

// The network client needs an event loop but no GUI. The moc file is included below because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestVelkHelp)
#include "tst_velk_help.moc"
