// The family of apps against the stand-in service, run after run on one device: the first run
// fetches the registry and the content files, a run without signal starts from the device copy,
// and what the operator publishes is fetched on the next run only.
#include "link/velk_content.h"
#include "link/velk_http.h"
#include "link/velk_link.h"
#include "link/velk_registry.h"
#include "link/velk_signals.h"
#include "standin_process.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/json_compare.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

using testing::await;
using namespace Qt::StringLiterals;

namespace {

// One run of the application's link layer on the device, as start-up wires it.
struct Run {
    Run(Platform &device, const QString &origin)
        : http(client, origin, *device.clock),
          content(http, *device.prefs, *device.folders, device.version.buildNumber),
          registry(http, *device.prefs, content),
          link(registry, links, *device.folders, *device.clock, *device.urls, origin) {}

    QNetworkAccessManager client;
    VelkHttp http;
    VelkContent content;
    VelkRegistry registry;
    VelkSignals links;
    VelkLink link;
};

Json fileJson(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? parseObject(file.readAll()).value_or(Json()) : Json();
}

} // namespace

class TestE2eLink : public QObject {
    Q_OBJECT

    StandinProcess m_standin;
    FakePlatform m_fakes;
    Platform m_device = m_fakes.take();

    QString contentDir() const { return m_fakes.folders->appSupport() + u"/velk_content"_s; }
    QVariant stored(const QString &key) const { return m_fakes.prefs->values.value(key); }
    void setNoSignal(bool on) {
        QCOMPARE(m_standin.operatorPost(u"/operator/api/no-signal"_s, {{"on", on}}), 200);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_standin.start(), qPrintable(m_standin.error())); }
    void cleanupTestCase() { m_standin.stop(); }

    void aFirstRunFetchesTheRegistryAndTheContentFiles() {
        Run run(m_device, m_standin.origin());
        await(run.registry.ensureVelkRegistry());
        QVERIFY(await(run.registry.refreshVelkRegistry())); // the run's one fetch, shared
        QCOMPARE(await(run.content.refreshVelkContent()), 3);

        // The published registry, kept on the device as it came.
        const Json published = StandinProcess::getJson(m_standin.origin() + u"/static/velk-apps.json"_s);
        QCOMPARE_JSON(Json::parse(toStd(stored(u"velk.registry"_s).toString())), published);
        QCOMPARE(run.registry.velkRegistryVersion(), 1);
        QCOMPARE(run.registry.apps().size(), qsizetype(published["apps"].size()));
        QCOMPARE(run.registry.velkAppById(u"ledger"_s)->name, u"KALIVO Ledger Plus"_s);
        QCOMPARE(run.registry.velkAppById(u"darzi"_s)->section, u"business"_s);
        QCOMPARE(run.registry.velkAppById(u"stars"_s)->section, u"occult"_s); // from the built-in row
        QCOMPARE(run.link.shareVelkProfile({{u"name"_s, u"Asha"_s}}), int(published["apps"].size()) - 1);

        // The files newer than this build, whole, and nothing else.
        QCOMPARE_JSON(fileJson(contentDir() + u"/fail_reasons.json"_s)["edition"], Json(1));
        QCOMPARE_JSON(fileJson(contentDir() + u"/areas/served.json"_s)["store"], Json("Green Leaf Mart"));
        QVERIFY(QFile::exists(contentDir() + u"/tips/door.json"_s));
        QVERIFY(!QFile::exists(contentDir() + u"/notices.json"_s)); // announced with a wrong size
        QVERIFY(!QDir(contentDir() + u"/later"_s).exists());        // for a later build
        QCOMPARE_JSON(
            Json::parse(toStd(stored(u"velk.content.versions"_s).toString())),
            Json::parse(
                "{\"areas/served.json\":491600,\"fail_reasons.json\":491600,\"tips/door.json\":491600}"));
        QCOMPARE(run.content.velkContentVersion(), 1);
    }

    void aRunWithoutSignalStartsFromTheDeviceCopy() {
        setNoSignal(true);
        Run run(m_device, m_standin.origin());
        await(run.registry.ensureVelkRegistry());
        QCOMPARE(run.registry.velkRegistryVersion(), 1);
        QCOMPARE(run.registry.velkAppById(u"ledger"_s)->name, u"KALIVO Ledger Plus"_s);
        QVERIFY(!await(run.registry.refreshVelkRegistry()));
        QCOMPARE(await(run.content.refreshVelkContent()), 0);
        QCOMPARE(run.content.velkContentVersion(), 0);
        QCOMPARE(run.registry.velkAppById(u"ledger"_s)->name, u"KALIVO Ledger Plus"_s); // kept
        setNoSignal(false);
    }

    void whatIsPublishedIsFetchedOnTheNextRunOnly() {
        Run current(m_device, m_standin.origin());
        await(current.registry.ensureVelkRegistry());
        QVERIFY(await(current.registry.refreshVelkRegistry()));
        QCOMPARE(await(current.content.refreshVelkContent()), 0); // nothing newer than the copies

        QCOMPARE(m_standin.operatorPost(u"/operator/api/publish"_s, {{"what", "content"}}), 200);
        QCOMPARE(m_standin.operatorPost(u"/operator/api/publish"_s, {{"what", "registry"}}), 200);
        QCOMPARE(await(current.content.refreshVelkContent()), 0); // this run's sync is done
        QVERIFY(await(current.registry.refreshVelkRegistry()));   // and so is its fetch
        QVERIFY(!current.registry.velkAppById(u"kisan"_s));
        QCOMPARE_JSON(fileJson(contentDir() + u"/fail_reasons.json"_s)["edition"], Json(1));

        Run next(m_device, m_standin.origin());
        await(next.registry.ensureVelkRegistry());
        QVERIFY(await(next.registry.refreshVelkRegistry()));
        QCOMPARE(await(next.content.refreshVelkContent()), 3);
        QCOMPARE(next.registry.velkAppById(u"kisan"_s)->section, u"general"_s);
        QCOMPARE_JSON(fileJson(contentDir() + u"/fail_reasons.json"_s)["edition"], Json(2));
        QCOMPARE_JSON(Json::parse(toStd(stored(u"velk.content.versions"_s).toString()))["tips/door.json"],
                      Json(491660));
    }
};

QTEST_GUILESS_MAIN(TestE2eLink)
#include "tst_e2e_link.moc"
