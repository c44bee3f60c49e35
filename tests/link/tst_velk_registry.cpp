// The app registry: the built-in catalogue until a registry is accepted, what a registry must be
// to be accepted, the device copy, one fetch per run unless forced, and the time limit.
#include "link_rig.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// This path serves as the key both for scripting a reply and for counting the requests that came
// in, so the two uses must stay the same text.
const QString kRegistry = u"/static/velk-apps.json"_s;
const QString kManifest = u"/static/app-content/delivery/manifest.json"_s;
// The preference that holds the device copy of the registry. Tests plant a value under it before a
// call and read it back after, to see whether the call wrote to the store.
const QString kStored = u"velk.registry"_s;

// A registry row in the service's form.
QByteArray row(const char *id, const char *extra = "") {
    // The extra text is pasted in as it stands, behind the last field, so it has to bring its own
    // leading comma. Nothing is escaped, which lets a test put a raw byte such as \xff into a row.
    return QByteArray("{\"id\":\"") + id + "\",\"name\":\"KALIVO " + id +
           "\",\"scheme\":\"s\",\"package\":\"p\"" + extra + "}";
}

// The elements are joined without a check, so broken ones pass through to the registry. An empty
// list gives {"apps":[]}.
QByteArray document(std::initializer_list<QByteArray> rows) {
    QByteArrayList list(rows);
    return "{\"apps\":[" + list.join(',') + "]}";
}

// Keeps the order of the list, so a comparison with the result checks the order of the apps as
// well as which ones are there.
QStringList idsOf(const QList<VelkApp> &apps) {
    QStringList ids;
    for (const VelkApp &app : apps)
        ids << app.id;
    return ids;
}

} // namespace

class TestVelkRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<LinkRig> m_rig;

    // This and the two helpers below read through m_rig, so they can be used only between init()
    // and cleanup().
    VelkRegistry &registry() { return m_rig->registry; }
    ScriptedServer &server() { return *m_rig->server; }
    // With nothing stored the result is an invalid QVariant, which is how a test tells "never
    // written" from an empty text.
    QVariant stored() const { return m_rig->device->prefs->values.value(kStored); }

private Q_SLOTS:
    void init() {
        m_rig = std::make_unique<LinkRig>(LinkRig::kShortLimit);
        QVERIFY(server().isListening());
        // Paths that a test does not script get an empty 404, as the manifest does in the device
        // copy test.
        server().setFallback(ScriptedReply::empty(404));
    }
    void cleanup() { m_rig.reset(); }

    void withoutARegistryEveryReaderSeesTheBuiltInCatalogue() {
        QVERIFY(server().refuseConnections(true));
        // The first load has to finish even though the server refuses connections, and the fetch
        // asked for next has to report false rather than throw.
        await(registry().ensureVelkRegistry());
        QVERIFY(!await(registry().refreshVelkRegistry()));
        QCOMPARE(registry().apps(), builtInVelkApps());
        QCOMPARE(registry().apps().size(), 21);
        QCOMPARE(registry().velkAppById(u"delivery"_s)->name, u"KALIVO Delivery"_s);
        QVERIFY(!registry().velkAppById(u"nobody"_s));
        QCOMPARE(registry().velkRegistryVersion(), 0);
        // A failed fetch leaves no device copy behind, so the next start would again begin with
        // the built-in catalogue.
        QVERIFY(!stored().isValid());
    }

    void aFetchedRegistryIsAcceptedAndKept() {
        const QByteArray body =
            document({row("shop"), row("tarot", ",\"section\":\"vaastu\""), row("delivery")});
        server().on("GET", kRegistry, ScriptedReply::json(200, body));
        QSignalSpy version(&registry(), &VelkRegistry::velkRegistryVersionChanged);

        QVERIFY(await(registry().refreshVelkRegistry()));
        // The server's order is kept. The document has a row for this app, so no built-in row is
        // added at the end.
        QCOMPARE(idsOf(registry().apps()), (QStringList{u"shop"_s, u"tarot"_s, u"delivery"_s}));
        QCOMPARE(registry().apps()[1].section, u"vaastu"_s);
        QCOMPARE(registry().velkRegistryVersion(), 1);
        QCOMPARE(version.count(), 1);
        // The copy must be the body exactly as served, not a text written anew from the parsed
        // rows.
        QCOMPARE(stored().toString(), QString::fromUtf8(body));
        // Asked fresh, without the partner's token.
        const ScriptedRequest asked = server().last();
        // The parameter is the fake clock's time in whole minutes: 1230 seconds would give 20. Two
        // fetches within one minute therefore ask for the same address.
        QCOMPARE(asked.query.queryItemValue(u"t"_s),
                 QString::number(m_rig->device->clock->now.toSecsSinceEpoch() / 60));
        QVERIFY(!asked.hasHeader("authorization"));
    }

    void aRegistryWithoutThisAppGetsTheBuiltInRowLast() {
        server().on("GET", kRegistry, ScriptedReply::json(200, document({row("shop"), row("chat")})));
        QVERIFY(await(registry().refreshVelkRegistry()));
        QCOMPARE(idsOf(registry().apps()), (QStringList{u"shop"_s, u"chat"_s, u"delivery"_s}));
        // The whole row is compared, not just its id, so the added row has to be the built-in one
        // in all that VelkApp's comparison covers.
        QCOMPARE(*registry().velkAppById(u"delivery"_s),
                 *std::find_if(builtInVelkApps().begin(), builtInVelkApps().end(),
                               [](const VelkApp &app) { return app.id == u"delivery"_s; }));
    }

    void aDocumentThatIsNotTheFamilyChangesNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("one row") << document({row("delivery")});
        QTest::newRow("no rows") << document({});
        QTest::newRow("an element that is not an object")
            << QByteArray("{\"apps\":[") + row("a") + ",\"b\"," + row("c") + "]}";
        QTest::newRow("about_t not an object") << document({row("a"), row("b", ",\"about_t\":[\"x\"]")});
        QTest::newRow("windows not an object") << document({row("a"), row("b", ",\"windows\":\"soon\"")});
        QTest::newRow("apps not a list") << QByteArray("{\"apps\":{\"a\":1}}");
        QTest::newRow("a list at the top") << QByteArray("[") + row("a") + "," + row("b") + "]";
        QTest::newRow("not JSON") << QByteArray("{\"apps\":[");
        QTest::newRow("not UTF-8") << document({row("a"), row("b", ",\"about\":\"\xff\"")});
        QTest::newRow("larger than any registry") << document(
            {row("a"),
             row("b",
                 QByteArray(",\"about\":\"" + QByteArray(VelkCeiling::registry, 'x') + "\"").constData())});
    }
    void aDocumentThatIsNotTheFamilyChangesNothing() {
        QFETCH(QByteArray, body);
        m_rig->device->prefs->values.insert(kStored, u"left alone"_s);
        server().on("GET", kRegistry, ScriptedReply::json(200, body));
        QVERIFY(!await(registry().refreshVelkRegistry()));
        QCOMPARE(registry().apps(), builtInVelkApps());
        QCOMPARE(registry().velkRegistryVersion(), 0);
        QCOMPARE(stored().toString(), u"left alone"_s);
    }

    void aStatusOtherThan200IsAFailedFetch() {
        // The same two rows are accepted with status 200 in the next test, so only the status can
        // make this fetch fail.
        server().on("GET", kRegistry, ScriptedReply::json(203, document({row("a"), row("b")})));
        QVERIFY(!await(registry().refreshVelkRegistry()));
        QCOMPARE(registry().apps(), builtInVelkApps());
    }

    void theFetchResultIsRememberedForTheRun() {
        server().on("GET", kRegistry, ScriptedReply::empty(500));
        QVERIFY(!await(registry().refreshVelkRegistry()));
        // The service would now give a good registry. That the answer is still false, with one
        // request counted, shows that it came from memory.
        server().on("GET", kRegistry, ScriptedReply::json(200, document({row("a"), row("b")})));
        QVERIFY(!await(registry().refreshVelkRegistry())); // the false result stands
        QCOMPARE(server().requests("GET", kRegistry).size(), 1);

        // Forcing passes over the remembered false and puts the new result in its place: the count
        // goes from 1 to 2, then stays at 2 for the unforced call.
        QVERIFY(await(registry().refreshVelkRegistry(true))); // forced: asked again
        QCOMPARE(server().requests("GET", kRegistry).size(), 2);
        QVERIFY(await(registry().refreshVelkRegistry())); // and now true is remembered
        QCOMPARE(server().requests("GET", kRegistry).size(), 2);
    }

    void callersDuringAFetchShareIt() {
        // The delay keeps the first fetch under way while the second call is made. Awaiting the
        // first before making the second would test the remembered result instead.
        server().on("GET", kRegistry, ScriptedReply::json(200, document({row("a"), row("b")})).after(100));
        auto first = registry().refreshVelkRegistry();
        auto second = registry().refreshVelkRegistry();
        QVERIFY(await(std::move(first)));
        QVERIFY(await(std::move(second)));
        QCOMPARE(server().requests("GET", kRegistry).size(), 1);
        // The document was applied once for both callers; applying it for each would give version
        // 2.
        QCOMPARE(registry().velkRegistryVersion(), 1);
    }

    void aStalledRegistryEndsAtItsLimit() {
        server().on("GET", kRegistry, ScriptedReply::stall());
        m_rig->device->prefs->values.insert(kStored, u"left alone"_s);
        QVERIFY(!await(registry().refreshVelkRegistry(), 5000));
        QCOMPARE(registry().apps(), builtInVelkApps());
        QCOMPARE(stored().toString(), u"left alone"_s);
        server().stopStalling();
    }

    void theDeviceCopyIsAppliedOnceThenTheRunsFetchAndSyncStart() {
        // The stored copy and the service's document have different ids, so the list tells which
        // of them is in force. The service answers 200 ms late, which leaves time to look at the
        // stored one first.
        m_rig->device->prefs->values.insert(kStored, QString::fromUtf8(document({row("shop"), row("chat")})));
        server().on("GET", kRegistry, ScriptedReply::json(200, document({row("x"), row("y")})).after(200));

        auto first = registry().ensureVelkRegistry();
        auto second = registry().ensureVelkRegistry();
        await(std::move(first));
        await(std::move(second));
        // The device copy is there at once, before the service answers.
        QCOMPARE(idsOf(registry().apps()), (QStringList{u"shop"_s, u"chat"_s, u"delivery"_s}));
        QCOMPARE(registry().velkRegistryVersion(), 1);
        QVERIFY(server().waitForRequests(2));
        QCOMPARE(server().requests("GET", kRegistry).size(), 1);
        QCOMPARE(server().requests("GET", kManifest).size(), 1);

        // The fetch goes on after ensureVelkRegistry() has returned, so the test has to keep the
        // event loop running until the second version appears.
        QTRY_COMPARE(registry().velkRegistryVersion(), 2);
        QCOMPARE(idsOf(registry().apps()), (QStringList{u"x"_s, u"y"_s, u"delivery"_s}));
        await(registry().ensureVelkRegistry());
        QCOMPARE(server().requests("GET", kRegistry).size(), 1);
    }

    void aBrokenDeviceCopyLeavesTheBuiltInCatalogue_data() {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("not JSON") << u"{apps"_s << false;
        // The device copy has to meet the same minimum of two rows as a fetched document.
        QTest::newRow("one row") << QString::fromUtf8(document({row("a")})) << false;
        QTest::newRow("store failing") << QString() << true;
    }
    void aBrokenDeviceCopyLeavesTheBuiltInCatalogue() {
        QFETCH(QString, copy);
        QFETCH(bool, storeFails);
        // The service never answers, so nothing but the device copy could have changed the
        // catalogue by the time it is compared.
        server().on("GET", kRegistry, ScriptedReply::stall());
        m_rig->device->prefs->values.insert(kStored, copy);
        m_rig->device->prefs->failing = storeFails;
        await(registry().ensureVelkRegistry());
        QCOMPARE(registry().apps(), builtInVelkApps());
        QCOMPARE(registry().velkRegistryVersion(), 0);
        server().stopStalling();
    }

    void anEmptyListChangesNothing() {
        // An empty list is ignored, so readers are never left without apps by it.
        registry().setVelkApps({});
        QCOMPARE(registry().apps(), builtInVelkApps());
    }
};

QTEST_GUILESS_MAIN(TestVelkRegistry)
#include "tst_velk_registry.moc"
