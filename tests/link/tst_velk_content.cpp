// Content sync: which files of the manifest are fetched, each file checked before it takes its
// name, the versions kept after each file, one sync per run, and the time limits.
#include "link_rig.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kManifest = u"/static/app-content/delivery/manifest.json"_s;
const QString kFiles = u"/static/app-content/delivery/"_s;
const QString kVersions = u"velk.content.versions"_s;
// File versions are compared with the build number itself. A version of 491556 is therefore not
// new for this build, while 491557 is.
constexpr qint64 kBuild = 491556;

// One manifest entry for a published body: its path, version, size and lowest build.
Json entry(const QString &path, qint64 v, qint64 bytes, qint64 minBuild = 0) {
    return Json{{"path", toStd(path)}, {"v", v}, {"bytes", bytes}, {"min_build", minBuild}};
}

// A missing file gives a marker instead of empty bytes, so a failed comparison shows whether the
// file was absent or merely empty.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestVelkContent : public QObject {
    Q_OBJECT

    std::unique_ptr<LinkRig> m_rig;
    // The "files" object of the manifest being built. publish() adds to it, and some cases edit an
    // entry afterwards to spoil it.
    Json m_files = Json::object();

    ScriptedServer &server() { return *m_rig->server; }
    VelkContent &content() { return m_rig->content; }

    // Publishes a file under `key`; the manifest entry takes `bytes` when given, else the body's size.
    void publish(const char *key, const QByteArray &body, qint64 v = 491600, qint64 minBuild = 0,
                 std::optional<qint64> bytes = std::nullopt) {
        // The address on the server is made from the key but is not the key: "areas/served.json"
        // is served as files/areas_served_json. This separates where a file is fetched from and
        // the name it is stored under.
        static const QRegularExpression notPlain(u"[^A-Za-z0-9]"_s);
        const QString path = u"files/"_s + QString::fromUtf8(key).replace(notPlain, u"_"_s);
        m_files[key] = entry(path, v, bytes.value_or(body.size()), minBuild);
        server().on("GET", kFiles + path, ScriptedReply::text(200, body, "application/json"));
    }
    void serveManifest() {
        // The manifest text is made at this moment, so changes to m_files after the call are not
        // served. It must come after the last publish() and the last edit.
        server().on("GET", kManifest,
                    ScriptedReply::json(200, QByteArray::fromStdString(Json{{"files", m_files}}.dump())));
    }
    QString storedVersions() const { return m_rig->device->prefs->values.value(kVersions).toString(); }
    QString target(const QString &key) const { return m_rig->contentDir() + u'/' + key; }

private Q_SLOTS:
    void init() {
        // A new rig for every row, because a VelkContent syncs only once. The short limit of 300
        // ms keeps the stalled cases quick.
        m_rig = std::make_unique<LinkRig>(LinkRig::kShortLimit);
        m_files = Json::object();
        QVERIFY(server().isListening());
        // Any path without a scripted reply answers 404. The "gone.json" entry relies on this.
        server().setFallback(ScriptedReply::empty(404));
    }
    void cleanup() { m_rig.reset(); }

    void filesNewerThanTheBuildAndTheCopyAreChosen_data() {
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<QByteArray>("versions");
        QTest::addColumn<QStringList>("expected");
        // With build 491556, "a" at 491557 is newer, "b" at 491556 is equal and so not newer, and
        // "c" has no version at all.
        QTest::newRow("newer than the build")
            << QByteArray("{\"a\":{\"v\":491557},\"b\":{\"v\":491556},\"c\":{}}") << QByteArray("{}")
            << QStringList{u"a"_s};
        // All three are newer than the build, so the stored copy decides: "a" equals its copy, "b"
        // is one above its copy, and "c" is below the copy already held.
        QTest::newRow("newer than the copy")
            << QByteArray("{\"a\":{\"v\":491600},\"b\":{\"v\":491600},\"c\":{\"v\":491700}}")
            << QByteArray("{\"a\":491600,\"b\":491599,\"c\":491800}") << QStringList{u"b"_s};
        // min_build is inclusive: 491556 lets this build have the file, 491557 does not.
        QTest::newRow("a build this one does not meet")
            << QByteArray(
                   "{\"a\":{\"v\":491600,\"min_build\":491557},\"b\":{\"v\":491600,\"min_build\":491556}}")
            << QByteArray("{}") << QStringList{u"b"_s};
        // Entries that are not objects are passed over without an error, and a fractional version
        // such as 491600.7 still counts as a number.
        QTest::newRow("entries that are not objects")
            << QByteArray("{\"a\":491600,\"b\":[1],\"c\":{\"v\":491600.7}}") << QByteArray("{}")
            << QStringList{u"c"_s};
        // The keys are deliberately not in alphabetical order, so a container that sorts them
        // would fail this row.
        QTest::newRow("the manifest's order")
            << QByteArray("{\"z\":{\"v\":491600},\"m/n.json\":{\"v\":491600},\"a\":{\"v\":491600}}")
            << QByteArray("{}") << QStringList{u"z"_s, u"m/n.json"_s, u"a"_s};
        QTest::newRow("files not an object") << QByteArray("[]") << QByteArray("{}") << QStringList{};
    }
    void filesNewerThanTheBuildAndTheCopyAreChosen() {
        QFETCH(QByteArray, files);
        QFETCH(QByteArray, versions);
        QFETCH(QStringList, expected);
        VelkContentVersions stored;
        const Json given = Json::parse(versions.constData());
        for (const auto &[key, v] : given.items())
            stored.insert(fromStd(key), v.get<qint64>());
        const Json manifest = Json{{"files", Json::parse(files.constData())}};
        QCOMPARE(velkContentToFetch(manifest, stored, kBuild), expected);
    }

    // A version or min_build given as text throws, even when it looks like a number and another
    // entry is good. This is stricter than for entries that are not objects, which are just
    // skipped.
    void aVersionThatIsNotANumberSpoilsTheManifest() {
        const Json manifest = Json::parse("{\"files\":{\"a\":{\"v\":491600},\"b\":{\"v\":\"491600\"}}}");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, velkContentToFetch(manifest, {}, kBuild));
        const Json minBuild = Json::parse("{\"files\":{\"a\":{\"v\":491600,\"min_build\":\"0\"}}}");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, velkContentToFetch(minBuild, {}, kBuild));
    }

    // Both slash and backslash separate folders, on whatever system the test runs. Only a whole
    // part equal to ".." climbs out, so "..a/b..json" is allowed, and a drive letter counts even
    // without a slash after it.
    void keysThatLeaveTheContentFolderAreKnown_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("escapes");
        QTest::newRow("plain") << u"reasons.json"_s << false;
        QTest::newRow("sub-folder") << u"areas/served.json"_s << false;
        QTest::newRow("sub-folder, backslash") << u"areas\\served.json"_s << false;
        QTest::newRow("dots inside names") << u"..a/b..json"_s << false;
        QTest::newRow("parent") << u"../prefs.db"_s << true;
        QTest::newRow("parent inside") << u"a/../../x.json"_s << true;
        QTest::newRow("parent, backslashes") << u"a\\..\\..\\x.json"_s << true;
        QTest::newRow("parent, mixed") << u"a/..\\x.json"_s << true;
        QTest::newRow("absolute") << u"/etc/x.json"_s << true;
        QTest::newRow("absolute, backslash") << u"\\x.json"_s << true;
        QTest::newRow("a drive") << u"C:\\x.json"_s << true;
        QTest::newRow("a drive, relative") << u"c:x.json"_s << true;
    }
    void keysThatLeaveTheContentFolderAreKnown() {
        QFETCH(QString, key);
        QFETCH(bool, escapes);
        QCOMPARE(velkContentKeyEscapes(key), escapes);
    }

    void aSyncWritesTheGoodFilesAndSkipsTheRest() {
        const QByteArray reasons = "{\"reasons\":[\"Nobody at home\"]}";
        const QByteArray served = "{\"areas\":[\"HSR Layout\",\"Koramangala\"]}";
        publish("reasons.json", reasons, 491600);
        publish("areas/served.json", served, 491650);
        publish("short.json", "{\"a\":1}", 491600, 0, 8);      // one byte more announced
        publish("broken.json", "{\"a\":", 491600);             // not JSON
        publish("latin1.json", "{\"a\":\"caf\xe9\"}", 491600); // not UTF-8
        publish("later.json", "{}", 491600, 491557);           // for a newer build
        publish("../escape.json", "{}", 491600);               // outside the folder
        publish("sub\\..\\..\\escape.json", "{}", 491600);
        publish("gone.json", "{}", 491600);
        m_files["gone.json"]["path"] = "missing.json"; // 404
        publish("no-bytes.json", "{}", 491600);
        m_files["no-bytes.json"].erase("bytes");
        publish("long.json", "{\"a\":12}", 491600, 0, 7);                    // one byte more than announced
        publish("huge.json", "{}", 491600, 0, VelkCeiling::contentFile + 1); // beyond any content file
        serveManifest();
        QSignalSpy counter(&content(), &VelkContent::velkContentVersionChanged);

        QCOMPARE(await(content().refreshVelkContent()), 2);
        QCOMPARE(readAll(target(u"reasons.json"_s)), reasons);
        QCOMPARE(readAll(target(u"areas/served.json"_s)), served);
        QCOMPARE(QDir(m_rig->contentDir()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"reasons.json"_s}); // no partial files, nothing skipped
        QVERIFY(!QFile::exists(m_rig->device->folders->appSupport() + u"/escape.json"_s));
        QCOMPARE_JSON(Json::parse(toStd(storedVersions())),
                      Json::parse("{\"areas/served.json\":491650,\"reasons.json\":491600}"));
        QCOMPARE(content().velkContentVersion(), 1);
        QCOMPARE(counter.count(), 1);
        for (const ScriptedRequest &asked : server().requests()) // never for another build, never outside
            QVERIFY2(!asked.path.contains(u"later"_s) && !asked.path.contains(u"escape"_s) &&
                         !asked.path.contains(u"huge"_s),
                     qPrintable(asked.path));

        // Once per run: a later caller gets the same count and nothing is asked again.
        const int asked = server().count();
        QCOMPARE(await(content().refreshVelkContent()), 2);
        QCOMPARE(server().count(), asked);
    }

    // A file many pieces long goes to its partial file as it comes and arrives whole.
    void aLargeFileIsWrittenWhole() {
        QByteArray list = "[";
        for (int i = 0; i < 60000; ++i)
            list += "\"Area " + QByteArray::number(i) + " — ഹ\",";
        list += "\"end\"]";
        publish("areas.json", list, 491600);
        serveManifest();
        QCOMPARE(await(content().refreshVelkContent(), 20000), 1);
        QCOMPARE(readAll(target(u"areas.json"_s)), list);
        QVERIFY(!QFile::exists(target(u"areas.json.part"_s)));
    }

    void theManifestIsAskedFreshWithoutTheToken() {
        serveManifest();
        QCOMPARE(await(content().refreshVelkContent()), 0);
        const ScriptedRequest asked = server().requests("GET", kManifest).value(0);
        // The expected value is the device clock in whole minutes, so the query changes once a
        // minute: 119 seconds give 1 and 120 seconds give 2.
        QCOMPARE(asked.query.queryItemValue(u"t"_s),
                 QString::number(m_rig->device->clock->now.toSecsSinceEpoch() / 60));
        QVERIFY(!asked.hasHeader("authorization"));
    }

    void aNewerFileReplacesTheCopyAndTheNextRunSkipsIt() {
        // Nothing has been synced yet, so the content folder has to be made before the old copy
        // can be written.
        QDir().mkpath(m_rig->contentDir());
        QFile old(target(u"reasons.json"_s));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("{\"old\":true}") > 0);
        old.close();
        m_rig->device->prefs->values.insert(kVersions, u"{\"reasons.json\":491590}"_s);
        publish("reasons.json", "{\"new\":true}", 491600);
        serveManifest();
        QCOMPARE(await(content().refreshVelkContent()), 1);
        QCOMPARE(readAll(target(u"reasons.json"_s)), QByteArray("{\"new\":true}"));

        // The next run finds the copy as new as the manifest.
        VelkContent nextRun(m_rig->http, *m_rig->platform.prefs, *m_rig->platform.folders, kBuild);
        server().clearRequests();
        QCOMPARE(await(nextRun.refreshVelkContent()), 0);
        QCOMPARE(server().count(), 1); // the manifest only
        // The counter belongs to the object and starts at 0. It stays there when a sync stores
        // nothing.
        QCOMPARE(nextRun.velkContentVersion(), 0);
    }

    // Stored versions that cannot be parsed are treated as none, so the file is fetched and the
    // bad value is overwritten with a good one.
    void unreadableStoredVersionsFetchEverythingAgain() {
        m_rig->device->prefs->values.insert(kVersions, u"not json"_s);
        publish("a.json", "{}", 491600);
        serveManifest();
        QCOMPARE(await(content().refreshVelkContent()), 1);
        QCOMPARE_JSON(Json::parse(toStd(storedVersions())), Json::parse("{\"a.json\":491600}"));
    }

    void aManifestThatCannotBeReadChangesNothing_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("status") << ScriptedReply::json(500, QByteArray("{\"files\":{}}"));
        QTest::newRow("not an object") << ScriptedReply::json(200, QByteArray("[]"));
        QTest::newRow("not UTF-8") << ScriptedReply::json(200, QByteArray("{\"files\":{},\"x\":\"\xff\"}"));
        QTest::newRow("a version that is not a number") << ScriptedReply::json(
            200, QByteArray("{\"files\":{\"a.json\":{\"path\":\"a\",\"v\":\"491600\",\"bytes\":2}}}"));
        QTest::newRow("stalled") << ScriptedReply::stall();
        // Any `files` that is not an object names no file.
        QTest::newRow("no files") << ScriptedReply::json(200, QByteArray("{\"a.json\":{\"path\":\"a\"}}"));
        QTest::newRow("files null") << ScriptedReply::json(200, QByteArray("{\"files\":null}"));
        QTest::newRow("files a list") << ScriptedReply::json(
            200, QByteArray("{\"files\":[{\"path\":\"a\",\"v\":491600,\"bytes\":2}]}"));
        QTest::newRow("files a text") << ScriptedReply::json(200, QByteArray("{\"files\":\"a\"}"));
    }
    void aManifestThatCannotBeReadChangesNothing() {
        QFETCH(ScriptedReply, reply);
        server().on("GET", kFiles + u"a"_s, ScriptedReply::json(200, QByteArray("{}")));
        server().on("GET", kManifest, reply);
        m_rig->device->prefs->values.insert(kVersions, u"{\"x\":1}"_s);
        QCOMPARE(await(content().refreshVelkContent(), 5000), 0);
        QCOMPARE(content().velkContentVersion(), 0);
        QCOMPARE(storedVersions(), u"{\"x\":1}"_s);
        QVERIFY(!QDir(m_rig->contentDir()).exists());
        QCOMPARE(server().requests("GET", kFiles + u"a"_s).size(), 0);
        server().stopStalling();
    }

    void aStalledFileIsSkippedAtItsLimitAndTheRestGoOn() {
        publish("slow.json", "{}", 491600);
        // Replaces the reply that publish() has just scripted for the same path. "slow.json"
        // becomes files/slow_json by the rule in publish().
        server().on("GET", kFiles + u"files/slow_json"_s, ScriptedReply::stall());
        publish("fast.json", "{}", 491600);
        serveManifest();
        // Each file has its own limit: the stalled one is given up and the sync goes on to the
        // next, so one file is counted and only its version is saved.
        QCOMPARE(await(content().refreshVelkContent(), 5000), 1);
        QVERIFY(!QFile::exists(target(u"slow.json"_s)));
        QVERIFY(QFile::exists(target(u"fast.json"_s)));
        QCOMPARE_JSON(Json::parse(toStd(storedVersions())), Json::parse("{\"fast.json\":491600}"));
        server().stopStalling();
    }

    // The body is good and reachable, but its version cannot be saved. Such a file is not counted,
    // and the content version does not move.
    void aStoreThatFailsCountsNoFile() {
        publish("a.json", "{}", 491600);
        serveManifest();
        m_rig->device->prefs->failing = true;
        QCOMPARE(await(content().refreshVelkContent()), 0);
        QCOMPARE(content().velkContentVersion(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVelkContent)
#include "tst_velk_content.moc"
