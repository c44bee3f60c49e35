// The self-update's core: the offer rule, the release date, the apply script's exact text, the
// download (clean-up, already there, sizes, statuses, time limits, resuming), the verification
// of archives, the private updates folder, a downloaded update found at start (only one of that
// folder), the background check and the install at exit.
#include "link/velk_install.h"
#include "link/velk_update.h"
#include "link_rig.h"
#include "support/await.h"
#include "test_certificate.h"
#include "ui/navigator.h"
#include "update_keys.h"

#include <limits>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBuild = 491556;
const QString kReady = u"velk.update.ready"_s;
const QString kTried = u"velk.update.tried"_s;

Json parsed(const char *text) {
    return Json::parse(text);
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray archiveBytes(int size = 200000) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QString hexSha256(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The install step as a record: what was prepared and launched, in order; it fails where told.
class RecordingInstaller final : public VelkInstaller {
public:
    enum class Failure { None, Prepare, Unpack, Launch };
    QStringList steps;
    QList<VelkInstallJob> jobs;
    Failure failure = Failure::None;
    void prepare(const VelkInstallJob &job) override {
        if (failure == Failure::Prepare)
            throw VelkInstallError("apply script not written");
        if (failure == Failure::Unpack)
            throw VelkArchiveRefused("the archive is not one top folder");
        steps << u"prepare"_s;
        jobs << job;
    }
    void launch(const VelkInstallJob &) override {
        if (failure == Failure::Launch)
            throw VelkInstallError("/bin/sh not started");
        steps << u"launch"_s;
    }
};

struct UpdateRig {
    explicit UpdateRig(QByteArray key = {}) : link(LinkRig::kShortLimit) {
        auto recording = std::make_unique<RecordingInstaller>();
        installer = recording.get();
        updater = std::make_unique<VelkUpdater>(link.registry, *link.platform.prefs, *link.platform.folders,
                                                *link.platform.lifecycle, navigator, *link.platform.processes,
                                                std::move(recording), kBuild, key,
                                                VelkUpdater::Limits{300ms, 300ms, 10ms});
    }
    LinkRig link;
    Navigator navigator;
    RecordingInstaller *installer = nullptr;
    std::unique_ptr<VelkUpdater> updater;

    QString dir() { return updater->_dir(); }
    FakePrefs &prefs() { return *link.device->prefs; }
    ScriptedServer &server() { return *link.server; }
    VelkUpdate offer(const QString &name, qint64 size, const QString &sha = {}, const QString &sig = {}) {
        VelkUpdate update;
        update.app = *link.registry.velkAppById(velkSelfId());
        update.build = kBuild + 10;
        update.size = size;
        update.address = server().origin() + u"/static/updates/"_s + name;
        update.sha256 = sha;
        update.sig = sig;
        return update;
    }
};

// An archive as a server keeps it: its bytes and the validators it sends with them. It answers
// from the asked offset with 206 when it honours `Range` and `If-Range` (when sent) still names
// these bytes, else with the whole file and 200.
struct ServedArchive {
    QByteArray body;
    QByteArray etag;
    QByteArray lastModified;
    bool honoursRange = true;

    ScriptedReply withValidators(ScriptedReply reply) const {
        if (!etag.isEmpty())
            reply = reply.withHeader("ETag", etag);
        if (!lastModified.isEmpty())
            reply = reply.withHeader("Last-Modified", lastModified);
        return reply;
    }
    ScriptedReply reply(const ScriptedRequest &request) const {
        const QByteArray range = request.header("Range");
        const QByteArray ifRange = request.header("If-Range");
        const bool same = ifRange.isEmpty() || ifRange == etag || ifRange == lastModified;
        if (!honoursRange || !range.startsWith("bytes=") || !same)
            return withValidators(ScriptedReply::text(200, body, "application/zip"));
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        return withValidators(ScriptedReply::text(206, body.mid(from), "application/zip")
                                  .withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                                                   QByteArray::number(body.size() - 1) + '/' +
                                                                   QByteArray::number(body.size())));
    }
    // The first answer, broken off after about half the body.
    ScriptedReply cut() const { return withValidators(ScriptedReply::cutMidReply(200, body)); }
};

// An archive of build 491600 in the updates folder, recorded as ready, with an install step that
// fails as told; its path.
QString readyArchive(UpdateRig &rig, const QString &name, int failure) {
    const QString path = rig.dir() + u'/' + name;
    writeFile(path, "zip");
    rig.prefs().values.insert(kReady, u"{\"build\":491600,\"path\":\"%1\"}"_s.arg(path));
    rig.installer->failure = RecordingInstaller::Failure(failure);
    return path;
}

QString downloadError(UpdateRig &rig, const VelkUpdate &offer) {
    try {
        await(rig.updater->_download(offer));
    } catch (const VelkDownloadError &e) {
        return QString::fromStdString(e.what());
    }
    return u"<none>"_s;
}

} // namespace

class TestVelkUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offerRule_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<qint64>("build"); // the offered build, 0 for no offer
        QTest::addColumn<qint64>("size");
        QTest::newRow("same build") << QByteArray("{\"build\":491556,\"zip\":\"https://x/delivery-2.zip\"}")
                                    << qint64(0) << qint64(0);
        QTest::newRow("one more")
            << QByteArray("{\"build\":491557,\"zip\":\"https://x/delivery-2.zip\",\"size\":12}")
            << qint64(491557) << qint64(12);
        QTest::newRow("fraction cut")
            << QByteArray("{\"build\":491557.9,\"zip\":\"https://x/d.zip\",\"size\":5.5}") << qint64(491557)
            << qint64(5);
        QTest::newRow("build a text")
            << QByteArray("{\"build\":\"491600\",\"zip\":\"https://x/d.zip\"}") << qint64(0) << qint64(0);
        QTest::newRow("no zip") << QByteArray("{\"build\":491600}") << qint64(0) << qint64(0);
        QTest::newRow("empty zip") << QByteArray("{\"build\":491600,\"zip\":\"\"}") << qint64(0) << qint64(0);
        QTest::newRow("http zip") << QByteArray("{\"build\":491600,\"zip\":\"http://x/d.zip\"}") << qint64(0)
                                  << qint64(0);
        QTest::newRow("zip not a text")
            << QByteArray("{\"build\":491600,\"zip\":7}") << qint64(0) << qint64(0);
        QTest::newRow("size a text") << QByteArray(
                                            "{\"build\":491600,\"zip\":\"https://x/d.zip\",\"size\":\"9\"}")
                                     << qint64(491600) << qint64(0);
    }
    void offerRule() {
        QFETCH(QByteArray, info);
        QFETCH(qint64, build);
        QFETCH(qint64, size);
        const VelkApp app = builtInVelkApps().first();
        const std::optional<VelkUpdate> offer = velkOfferFrom(app, Json::parse(info.toStdString()), kBuild);
        QCOMPARE(offer ? offer->build : 0, build);
        if (offer) {
            QCOMPARE(offer->size, size);
            QCOMPARE(offer->app, app);
        }
    }

    void offerReadsThisSystemsObject() {
        // A Linux build reads `linux` only: a Windows archive is never offered to it.
        const auto windowsOnly = VelkApp::fromJson(
            parsed("{\"id\":\"delivery\",\"windows\":{\"build\":491600,\"zip\":\"https://x/w.zip\"}}"));
        const auto linuxToo =
            VelkApp::fromJson(parsed("{\"id\":\"delivery\",\"windows\":{\"build\":491600,\"zip\":\"https://x/"
                                     "w.zip\"},\"linux\":{\"build\":491601,\"zip\":\"https://x/"
                                     "l.zip\",\"sha256\":\"ab\",\"sig\":\"cd\"}}"));
        QVERIFY(windowsOnly && linuxToo);
        QVERIFY(!velkOffer(*windowsOnly, kBuild));
        const auto offer = velkOffer(*linuxToo, kBuild);
        QVERIFY(offer);
        QCOMPARE(offer->address, u"https://x/l.zip"_s);
        QCOMPARE(offer->build, qint64(491601));
        QCOMPARE(offer->sha256, u"ab"_s);
        QCOMPARE(offer->sig, u"cd"_s);
        QVERIFY(offer->isSelf());
        QVERIFY(!VelkApp::fromJson(parsed("{\"id\":\"delivery\",\"linux\":\"https://x/l.zip\"}")));
    }

    void buildDate_data() {
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("date");
        QTest::newRow("start") << qint64(0) << u"01-01-2026"_s;
        QTest::newRow("last minute of the first day") << qint64(1109) << u"01-01-2026"_s;
        QTest::newRow("first of the second day") << qint64(1110) << u"02-01-2026"_s;
        QTest::newRow("this build") << qint64(491556) << u"08-12-2026"_s;
        QTest::newRow("a minute before the start") << qint64(-331) << u"31-12-2025"_s;
        // Far past any date a calendar holds: no date (minutes times 60 would wrap to 44 s here).
        QTest::newRow("past every date") << qint64(307445734561825531) << QString();
        QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << QString();
    }
    void buildDate() {
        QFETCH(qint64, build);
        QFETCH(QString, date);
        QCOMPARE(velkBuildDate(build), date);
    }

    void downloadText() {
        QCOMPARE(velkDownloadText(std::nullopt), u"Downloading…"_s);
        QCOMPARE(velkDownloadText(0.456), u"Downloading…  46%"_s);
        QCOMPARE(velkDownloadText(1.0), u"Downloading…  100%"_s);
    }

    void progressChangesOnlyWhenItMoves() {
        // A download arrives in thousands of pieces; the dialog changes only when what it shows
        // can change, and always shows where the download ends.
        VelkUpdateProgress progress(u"🛵 KALIVO Delivery"_s);
        QSignalSpy changes(&progress, &VelkUpdateProgress::changed);
        QVERIFY(!progress.known());
        progress.setFraction(0.00001);
        QCOMPARE(changes.size(), 1);
        QVERIFY(progress.known());
        for (int piece = 1; piece <= 20000; ++piece)
            progress.setFraction(piece / 20000.0);
        QVERIFY2(changes.size() <= 1002, QByteArray::number(changes.size()).constData());
        QCOMPARE(progress.fraction(), 1.0);
        QCOMPARE(progress.text(), u"Downloading…  100%"_s);
    }

    void applyScriptExactText() {
        const QString script =
            velkApplyScript(u"C:\\Apps\\KALIVO Delivery"_s, u"C:\\Apps\\KALIVO Delivery\\dropline.exe"_s,
                            4711, true, u"C:\\Users\\O'Neil\\Temp\\velk_updates\\unpacked_delivery"_s,
                            u"C:\\Users\\O'Neil\\Temp\\velk_updates\\delivery-2.zip"_s);
        const QString expected =
            u"$zip = 'C:\\Users\\O''Neil\\Temp\\velk_updates\\delivery-2.zip'; $work = "
            "'C:\\Users\\O''Neil\\Temp\\velk_updates\\unpacked_delivery'; $dest = 'C:\\Apps\\KALIVO "
            "Delivery'; "
            "$exe = 'C:\\Apps\\KALIVO Delivery\\dropline.exe'\r\n"
            "Wait-Process -Id 4711 -Timeout 120 -ErrorAction SilentlyContinue\r\n"
            "Start-Sleep -Milliseconds 700\r\n"
            "try {\r\n"
            "  if (Test-Path -LiteralPath $work) { Remove-Item -LiteralPath $work -Recurse -Force }\r\n"
            "  Expand-Archive -LiteralPath $zip -DestinationPath $work -Force -ErrorAction Stop\r\n"
            "  $src = Get-ChildItem -LiteralPath $work -Directory | Select-Object -First 1\r\n"
            "  if (-not $src) { throw \"empty update\" }\r\n"
            "  robocopy $src.FullName $dest /E /R:5 /W:1 /NFL /NDL /NJH /NJS /NP | Out-Null\r\n"
            "  if ($LASTEXITCODE -ge 8) { throw \"copy failed (robocopy $LASTEXITCODE)\" }\r\n"
            "  Remove-Item -LiteralPath $work -Recurse -Force; Remove-Item -LiteralPath $zip -Force\r\n"
            "} catch { Add-Content -LiteralPath ($zip + \".log\") -Value (\"\" + (Get-Date) + \" \" + $_) "
            "}\r\n"
            "Start-Process -FilePath $exe\r\n"_s;
        QCOMPARE(script, expected);
        // Without restart the last line is not there.
        const QString noRestart = velkApplyScript(u"d"_s, u"e"_s, 1, false, u"w"_s, u"z"_s);
        QVERIFY(noRestart.endsWith(u"$_) }\r\n"_s));
        QVERIFY(!noRestart.contains(u"Start-Process"_s));
    }

    void updatesFolder_data() {
        QTest::addColumn<QString>("cacheHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("folder");
        QTest::newRow("xdg") << u"/c"_s << u"/h"_s << false << u"/c/kalivo-delivery/velk_updates"_s;
        QTest::newRow("no xdg") << QString() << u"/h"_s << false
                                << u"/h/.cache/kalivo-delivery/velk_updates"_s;
        QTest::newRow("relative xdg")
            << u"c"_s << u"/h"_s << false << u"/h/.cache/kalivo-delivery/velk_updates"_s;
        QTest::newRow("nothing") << QString() << QString() << false << QString();
        QTest::newRow("windows") << u"/c"_s << u"/h"_s << true << u"T:/tmp/velk_updates"_s;
    }
    void updatesFolder() {
        QFETCH(QString, cacheHome);
        QFETCH(QString, home);
        QFETCH(bool, windows);
        QFETCH(QString, folder);
        const auto variable = [&](const char *name) {
            return QByteArray(name) == "XDG_CACHE_HOME" ? cacheHome
                   : QByteArray(name) == "HOME"         ? home
                                                        : QString();
        };
        QCOMPARE(updatesFolderIn(variable, windows, u"T:/tmp"_s), folder);
    }

    void updatesFolderIsPrivate() {
        UpdateRig rig;
        const QString dir = rig.dir();
        QVERIFY(QFileInfo(dir).isDir());
        // Rights that others had are taken away.
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
        rig.dir();
        QCOMPARE(QFileInfo(dir).permissions() & ~QFileDevice::Permissions(0x7700),
                 QFileDevice::Permissions());
        // A link in its place (to a folder someone else could hold) is never used.
        QVERIFY(QDir(dir).removeRecursively());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), dir));
        QVERIFY_THROWS_EXCEPTION(VelkDownloadError, rig.dir());
    }

    void download_data() {
        QTest::addColumn<qint64>("offerSize");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // empty: the archive is there
        QTest::newRow("exact size") << qint64(200000) << 200 << QString();
        QTest::newRow("size unknown") << qint64(0) << 200 << QString();
        QTest::newRow("wrong size") << qint64(200001) << 200 << u"incomplete download"_s;
        QTest::newRow("not found") << qint64(200000) << 404 << u"HTTP 404"_s;
        QTest::newRow("server error") << qint64(0) << 503 << u"HTTP 503"_s;
    }
    void download() {
        QFETCH(qint64, offerSize);
        QFETCH(int, status);
        QFETCH(QString, error);
        UpdateRig rig;
        const QByteArray body = archiveBytes();
        rig.server().on(
            "GET", u"/static/updates/delivery-491566.zip"_s,
            ScriptedReply::text(status, status == 200 ? body : QByteArray("gone"), "application/zip"));
        const VelkUpdate offer = rig.offer(u"delivery-491566.zip"_s, offerSize);
        QList<double> fractions;
        const QString target = rig.dir() + u"/delivery-491566.zip"_s;
        if (error.isEmpty()) {
            const QString path = await(rig.updater->_download(offer, [&](double f) { fractions << f; }));
            QCOMPARE(path, target);
            QCOMPARE(readAll(path), body);
            QVERIFY(!QFile::exists(target + u".part"_s));
            QVERIFY(!fractions.isEmpty());
            QCOMPARE(fractions.last(), 1.0);
            for (int i = 1; i < fractions.size(); ++i)
                QVERIFY(fractions[i] >= fractions[i - 1]);
        } else {
            QCOMPARE(downloadError(rig, offer), error);
            QVERIFY(!QFile::exists(target));
            // An error reply's body is never taken for the archive.
            if (status != 200)
                QVERIFY(readAll(target + u".part"_s) != "gone");
        }
    }

    void downloadCleansUpAndFindsWhatIsThere() {
        UpdateRig rig;
        const QString dir = rig.dir();
        const QByteArray body = archiveBytes(1000);
        for (const char *name :
             {"delivery-1.zip", "delivery-1.zip.log", "delivery-1.zip.part", "delivery-1.zip.part.json",
              "delivery_apply.ps1", "delivery-old.ps1", "kalivo-shop-3.zip", "notes.txt"})
            writeFile(dir + u'/' + QString::fromLatin1(name), "x");
        QVERIFY(QDir(dir).mkdir(u"delivery-folder"_s));
        writeFile(dir + u"/delivery-2.zip"_s, body);
        writeFile(dir + u"/delivery-2.zip.part"_s, "half");
        writeFile(dir + u"/delivery-2.zip.part.json"_s, "{}");
        // What the installs of this archive said stays while it is the one offered.
        writeFile(dir + u"/delivery-2.zip.log"_s, "2026-12-16T09:00:00 the archive is not one top folder\n");

        // Already there with the offered size: no request at all.
        const QString path = await(rig.updater->_download(rig.offer(u"delivery-2.zip"_s, body.size())));
        QCOMPARE(path, dir + u"/delivery-2.zip"_s);
        QCOMPARE(rig.server().count(), 0);
        QStringList left = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left,
                 QStringList({u"delivery-2.zip"_s, u"delivery-2.zip.log"_s, u"delivery-2.zip.part"_s,
                              u"delivery-2.zip.part.json"_s, u"delivery-folder"_s, u"delivery-old.ps1"_s,
                              u"delivery_apply.ps1"_s, u"kalivo-shop-3.zip"_s, u"notes.txt"_s}));

        // Size 0: whatever is there is used.
        QCOMPARE(await(rig.updater->_download(rig.offer(u"delivery-2.zip"_s, 0))), path);
        QCOMPARE(rig.server().count(), 0);

        // Another size: fetched again and replaced.
        const QByteArray fresh = archiveBytes(1500);
        rig.server().on("GET", u"/static/updates/delivery-2.zip"_s,
                        ScriptedReply::text(200, fresh, "application/zip"));
        QCOMPARE(await(rig.updater->_download(rig.offer(u"delivery-2.zip"_s, fresh.size()))), path);
        QCOMPARE(readAll(path), fresh);
    }

    void downloadRefusesNamesThatAreNoFile_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("folder") << u"/static/updates/"_s;
        QTest::newRow("dot dot") << u"/static/updates/.."_s;
        QTest::newRow("encoded slash") << u"/static/updates/a%2F..%2F..%2Fx.zip"_s;
        QTest::newRow("encoded backslash") << u"/static/updates/..%5Cx.zip"_s;
    }
    void downloadRefusesNamesThatAreNoFile() {
        QFETCH(QString, address);
        UpdateRig rig;
        VelkUpdate offer = rig.offer(u"x.zip"_s, 0);
        offer.address = rig.server().origin() + address;
        QCOMPARE(downloadError(rig, offer), u"the address names no archive"_s);
        QCOMPARE(rig.server().count(), 0);
    }

    void downloadTimeLimits() {
        UpdateRig rig;
        rig.server().on("GET", u"/static/updates/delivery-3.zip"_s, ScriptedReply::stall());
        QCOMPARE(downloadError(rig, rig.offer(u"delivery-3.zip"_s, 10)), u"no answer in time"_s);
        rig.server().stopStalling();
        // Cut in the middle: what arrived stays in the partial file for the next try.
        const QByteArray body = archiveBytes(100000);
        rig.server().on("GET", u"/static/updates/delivery-4.zip"_s, ScriptedReply::cutMidReply(200, body));
        QVERIFY(downloadError(rig, rig.offer(u"delivery-4.zip"_s, body.size())) != u"<none>"_s);
        QVERIFY(!QFile::exists(rig.dir() + u"/delivery-4.zip"_s));
        // Silent in the middle of the body: the idle limit ends it, and what came is kept to resume.
        rig.server().on("GET", u"/static/updates/delivery-5.zip"_s, ScriptedReply::stallMidReply(200, body));
        QCOMPARE(downloadError(rig, rig.offer(u"delivery-5.zip"_s, body.size())), u"no data in time"_s);
        QCOMPARE(QFileInfo(rig.dir() + u"/delivery-5.zip.part"_s).size(), body.size() / 2);
        QVERIFY(!QFile::exists(rig.dir() + u"/delivery-5.zip"_s));
        rig.server().stopStalling();
    }

    void oneDownloadPerArchive_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("both get the archive") << 200;
        QTest::newRow("both get the error") << 404;
    }
    void oneDownloadPerArchive() {
        // The background check is still fetching when the partner presses "Update": the second
        // asker waits for the same download and follows its progress; the file is fetched once.
        QFETCH(int, status);
        UpdateRig rig;
        const QByteArray body = archiveBytes(300000);
        rig.server().on(
            "GET", u"/static/updates/delivery-7.zip"_s,
            ScriptedReply::text(status, status == 200 ? body : QByteArray("gone"), "application/zip")
                .after(100));
        const VelkUpdate offer = rig.offer(u"delivery-7.zip"_s, body.size(), hexSha256(body));
        QList<double> followed;
        QCoro::Task<QString> first = rig.updater->_download(offer);
        QCoro::Task<QString> joined = rig.updater->_download(offer, [&](double f) { followed << f; });
        if (status == 200) {
            const QString target = rig.dir() + u"/delivery-7.zip"_s;
            QCOMPARE(await(std::move(first)), target);
            QCOMPARE(await(std::move(joined)), target);
            QCOMPARE(readAll(target), body);
            QVERIFY(!followed.isEmpty());
            QCOMPARE(followed.last(), 1.0);
        } else {
            QVERIFY_THROWS_EXCEPTION(VelkDownloadError, await(std::move(first)));
            QVERIFY_THROWS_EXCEPTION(VelkDownloadError, await(std::move(joined)));
        }
        QCOMPARE(rig.server().requests("GET", u"/static/updates/delivery-7.zip"_s).size(), 1);
    }

    void anotherOfferOfTheSameFileWaitsItsTurn() {
        // The background check fetches one offer when the partner presses "Update" for a newer
        // one published under the same file name: the press does not take the first offer's
        // archive, nor write into its file meanwhile; it fetches its own once that one is done.
        UpdateRig rig;
        const QString path = u"/static/updates/delivery-7.zip"_s;
        const QByteArray older = archiveBytes(300000);
        QByteArray newer = archiveBytes(250000);
        std::reverse(newer.begin(), newer.end());
        rig.server().once("GET", path, ScriptedReply::text(200, older, "application/zip").after(100));
        rig.server().once("GET", path, ScriptedReply::text(200, newer, "application/zip"));
        const VelkUpdate first = rig.offer(u"delivery-7.zip"_s, older.size(), hexSha256(older));
        VelkUpdate second = rig.offer(u"delivery-7.zip"_s, newer.size(), hexSha256(newer));
        second.build += 1;
        QList<double> followed;
        QCoro::Task<QString> background = rig.updater->_download(first);
        QCoro::Task<QString> pressed = rig.updater->_download(second, [&](double f) { followed << f; });
        const QString target = rig.dir() + u"/delivery-7.zip"_s;
        QCOMPARE(await(std::move(background)), target);
        QCOMPARE(await(std::move(pressed)), target);
        QCOMPARE(readAll(target), newer);
        const QList<ScriptedRequest> requests = rig.server().requests("GET", path);
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests.last().hasHeader("Range"));
        QVERIFY(!followed.isEmpty());
        QCOMPARE(followed.last(), 1.0);
    }

    void downloadResumes_data() {
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<QByteArray>("lastModified");
        QTest::addColumn<bool>("honoursRange");
        QTest::addColumn<bool>("changed");     // the server's file changed between the two tries
        QTest::addColumn<QByteArray>("range"); // what the second try asks for ("" for everything)
        QTest::newRow("206 appended")
            << QByteArray("\"v1\"") << QByteArray() << true << false << QByteArray("\"v1\"");
        QTest::newRow("by its date") << QByteArray() << QByteArray("Wed, 16 Dec 2026 08:00:00 GMT") << true
                                     << false << QByteArray("Wed, 16 Dec 2026 08:00:00 GMT");
        QTest::newRow("range ignored, 200 starts over")
            << QByteArray("\"v1\"") << QByteArray() << false << false << QByteArray("\"v1\"");
        // Without a digest or a key nothing else would tell the two halves apart.
        QTest::newRow("changed on the server, 200 starts over")
            << QByteArray("\"v1\"") << QByteArray() << true << true << QByteArray("\"v1\"");
        QTest::newRow("no validator, never continued")
            << QByteArray() << QByteArray() << true << false << QByteArray();
        QTest::newRow("weak validator, never continued")
            << QByteArray("W/\"v1\"") << QByteArray() << true << false << QByteArray();
    }
    void downloadResumes() {
        // The first try breaks off halfway; the next one continues it only with If-Range, so a
        // server whose file changed meanwhile sends the whole new one instead of its second half.
        QFETCH(QByteArray, etag);
        QFETCH(QByteArray, lastModified);
        QFETCH(bool, honoursRange);
        QFETCH(bool, changed);
        QFETCH(QByteArray, range);
        UpdateRig rig;
        const QString path = u"/static/updates/delivery-5.zip"_s;
        ServedArchive served{archiveBytes(300000), etag, lastModified, honoursRange};
        rig.server().once("GET", path, served.cut());
        const VelkUpdate offer = rig.offer(u"delivery-5.zip"_s, served.body.size());
        QVERIFY(downloadError(rig, offer) != u"<none>"_s);
        const qint64 have = QFileInfo(rig.dir() + u"/delivery-5.zip.part"_s).size();
        QVERIFY(have > 0 && have < served.body.size());
        if (changed) {
            std::reverse(served.body.begin(), served.body.end());
            served.etag = "\"v2\"";
        }
        rig.server().on("GET", path,
                        [served](const ScriptedRequest &request) { return served.reply(request); });
        QCOMPARE(readAll(await(rig.updater->_download(offer))), served.body);
        const ScriptedRequest second = rig.server().last();
        QCOMPARE(second.header("If-Range"), range);
        QCOMPARE(second.header("Range"),
                 range.isEmpty() ? QByteArray() : "bytes=" + QByteArray::number(have) + '-');
        QVERIFY(!QFile::exists(rig.dir() + u"/delivery-5.zip.part.json"_s));
    }

    void partialOfAnotherOfferStartsOver_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("another build") << u"build"_s;
        QTest::newRow("another size") << u"size"_s;
        QTest::newRow("another digest") << u"sha256"_s;
        QTest::newRow("no record beside it") << u"record"_s;
    }
    void partialOfAnotherOfferStartsOver() {
        QFETCH(QString, change);
        UpdateRig rig;
        const QString path = u"/static/updates/delivery-6.zip"_s;
        const ServedArchive served{archiveBytes(300000), "\"v1\"", {}, true};
        rig.server().once("GET", path, served.cut());
        const VelkUpdate first = rig.offer(u"delivery-6.zip"_s, served.body.size(), hexSha256(served.body));
        QVERIFY(downloadError(rig, first) != u"<none>"_s);
        VelkUpdate other = first;
        if (change == u"build"_s)
            other.build += 1;
        if (change == u"size"_s)
            other.size = 0;
        if (change == u"sha256"_s)
            other.sha256.clear();
        if (change == u"record"_s)
            QVERIFY(QFile::remove(rig.dir() + u"/delivery-6.zip.part.json"_s));
        rig.server().on("GET", path,
                        [served](const ScriptedRequest &request) { return served.reply(request); });
        QCOMPARE(readAll(await(rig.updater->_download(other))), served.body);
        QVERIFY(!rig.server().last().hasHeader("Range"));
        QVERIFY(!rig.server().last().hasHeader("If-Range"));
    }

    void aBadEarlierPartIsRefusedThenFetchedAnew() {
        // What an earlier try left is not what the server has (changed on the disk): the digest,
        // taken over the whole file, refuses the result and deletes it; the next try starts from
        // nothing.
        UpdateRig rig;
        const QString path = u"/static/updates/delivery-8.zip"_s;
        const ServedArchive served{archiveBytes(200000), "\"v1\"", {}, true};
        rig.server().once("GET", path, served.cut());
        const VelkUpdate offer = rig.offer(u"delivery-8.zip"_s, served.body.size(), hexSha256(served.body));
        QVERIFY(downloadError(rig, offer) != u"<none>"_s);
        const QString part = rig.dir() + u"/delivery-8.zip.part"_s;
        QByteArray earlier = readAll(part);
        earlier[100] = char(earlier[100] ^ 0x01);
        writeFile(part, earlier);
        rig.server().on("GET", path,
                        [served](const ScriptedRequest &request) { return served.reply(request); });
        QCOMPARE(downloadError(rig, offer), u"archive refused: wrong sha256"_s);
        QVERIFY(rig.server().last().hasHeader("Range"));
        QVERIFY(!QFile::exists(part));
        QVERIFY(!QFile::exists(part + u".json"_s));
        QCOMPARE(readAll(await(rig.updater->_download(offer))), served.body);
        QVERIFY(!rig.server().last().hasHeader("Range"));
    }

    void downloadedArchiveIsVerified_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("keyed");      // the build has the maker's key
        QTest::addColumn<bool>("withSha");    // the offer has a digest
        QTest::addColumn<QString>("refusal"); // empty: installed
        QTest::newRow("good signature") << QString() << true << true << QString();
        QTest::newRow("good signature, no digest") << QString() << true << false << QString();
        QTest::newRow("flipped byte") << u"flip"_s << true << false << u"bad signature"_s;
        QTest::newRow("flipped byte, digest") << u"flip"_s << true << true << u"wrong sha256"_s;
        QTest::newRow("wrong key") << u"other key"_s << true << false << u"bad signature"_s;
        QTest::newRow("no sig with a key") << u"no sig"_s << true << false << u"no signature"_s;
        QTest::newRow("sig not base64") << u"garbled sig"_s << true << false << u"signature not readable"_s;
        QTest::newRow("wrong sha256, no key") << u"wrong sha"_s << false << true << u"wrong sha256"_s;
        QTest::newRow("no digest, no key") << u"flip"_s << false << false << QString();
    }
    void downloadedArchiveIsVerified() {
        QFETCH(QString, fault);
        QFETCH(bool, keyed);
        QFETCH(bool, withSha);
        QFETCH(QString, refusal);
        const TestKeyPair maker;
        const TestKeyPair stranger;
        UpdateRig rig(keyed ? maker.publicKey() : QByteArray());
        const QByteArray body = archiveBytes(50000);
        QByteArray served = body;
        if (fault == u"flip"_s)
            served[1234] = char(served[1234] ^ 0x20);
        QString sig = (fault == u"other key"_s ? stranger : maker).sign(body);
        if (fault == u"no sig"_s)
            sig.clear();
        if (fault == u"garbled sig"_s)
            sig = u"%%%"_s;
        const QString sha = !withSha                  ? QString()
                            : fault == u"wrong sha"_s ? hexSha256("other")
                                                      : hexSha256(body);
        rig.server().on("GET", u"/static/updates/delivery-7.zip"_s,
                        ScriptedReply::text(200, served, "application/zip"));
        const VelkUpdate offer = rig.offer(u"delivery-7.zip"_s, served.size(), sha, sig);
        const QString target = rig.dir() + u"/delivery-7.zip"_s;
        if (refusal.isEmpty()) {
            QCOMPARE(await(rig.updater->_download(offer)), target);
        } else {
            QCOMPARE(downloadError(rig, offer), u"archive refused: "_s + refusal);
            QVERIFY(!QFile::exists(target));
            QVERIFY(!QFile::exists(target + u".part"_s));
        }
    }

    void archiveCheckedAgainBeforeInstall() {
        // Changed on disk after the download: refused at install time, deleted, record gone.
        const TestKeyPair maker;
        UpdateRig rig(maker.publicKey());
        const QByteArray body = archiveBytes(4000);
        const QString path = rig.dir() + u"/delivery-8.zip"_s;
        writeFile(path, body);
        rig.prefs().values.insert(kReady, u"{\"build\":491600,\"path\":\"x\"}"_s);
        VelkReadyUpdate ready{491600, path, hexSha256(body), maker.sign(body)};
        rig.updater->_applyWindows(ready, false);
        QCOMPARE(rig.installer->steps, QStringList({u"prepare"_s, u"launch"_s}));
        writeFile(path, body + "x");
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, rig.updater->_applyWindows(ready, false));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!rig.prefs().values.contains(kReady));
        QCOMPARE(rig.installer->steps.size(), 2);
    }

    void applyStartsTheInstall() {
        UpdateRig rig;
        const QString path = rig.dir() + u"/delivery-9.zip"_s;
        writeFile(path, "zip");
        rig.updater->_applyWindows({491600, path, {}, {}}, true);
        QCOMPARE(rig.installer->jobs.size(), 1);
        const VelkInstallJob job = rig.installer->jobs.first();
        QCOMPARE(job.exe, u"/opt/kalivo/dropline"_s);
        QCOMPARE(job.dest, u"/opt/kalivo"_s);
        QCOMPARE(job.pid, qint64(4242));
        QVERIFY(job.restart);
        QCOMPARE(job.zip, path);
        QCOMPARE(job.folder, rig.dir());
        QCOMPARE(job.work, rig.dir() + u"/unpacked_delivery"_s);
        QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491600));
        QCOMPARE(rig.link.device->lifecycle->ended, QList<int>({0}));
        QVERIFY(!QFile::exists(path + u".log"_s));
    }

    void failedInstallIsRecordedAndLogged_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("archiveStays");
        QTest::newRow("script not written") << int(RecordingInstaller::Failure::Prepare) << true;
        QTest::newRow("not started") << int(RecordingInstaller::Failure::Launch) << true;
        // Trying it again would fail again: it goes with its record, and the next offer fetches it anew.
        QTest::newRow("cannot be unpacked") << int(RecordingInstaller::Failure::Unpack) << false;
    }
    void failedInstallIsRecordedAndLogged() {
        // The try is recorded whatever step fails, so the next start does not start it again;
        // the failure leaves one line in the archive's log, and the application goes on.
        QFETCH(int, failure);
        QFETCH(bool, archiveStays);
        UpdateRig rig;
        const QString path = readyArchive(rig, u"delivery-9.zip"_s, failure);
        rig.updater->_installOnExit({491600, path, {}, {}});
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, rig.updater->_applyWindows({491600, path, {}, {}}, true));
        QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491600));
        QVERIFY(rig.link.device->lifecycle->ended.isEmpty());
        const QList<QByteArray> lines = readAll(path + u".log"_s).trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(failure == int(RecordingInstaller::Failure::Unpack) ? "one top folder"
                                        : failure == int(RecordingInstaller::Failure::Launch)
                                            ? "not started"
                                            : "not written"),
                 lines.first().constData());
        QCOMPARE(QFile::exists(path), archiveStays);
        QCOMPARE(rig.prefs().values.contains(kReady), archiveStays);
        // Not started: the exit tries it again while the archive is there, and not once it has gone.
        QCOMPARE(rig.link.device->lifecycle->hasExitHook(), archiveStays);
    }

    void aFailedInstallAtStartIsNotStartedAgain_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("archiveStays");
        QTest::newRow("script not written") << int(RecordingInstaller::Failure::Prepare) << true;
        QTest::newRow("cannot be unpacked") << int(RecordingInstaller::Failure::Unpack) << false;
    }
    void aFailedInstallAtStartIsNotStartedAgain() {
        // "Updating to the new version…", the install fails: the partner is told, and the next
        // start runs the application instead of trying (and failing) again.
        QFETCH(int, failure);
        QFETCH(bool, archiveStays);
        UpdateRig rig;
        const QString path = readyArchive(rig, u"delivery-10.zip"_s, failure);
        QObject button;
        QStringList notices;
        connect(&rig.navigator, &Navigator::noticeRequested, &button,
                [&](int, const QString &text, const QString &) { notices << text; });
        QVERIFY(!await(rig.updater->_pendingWindows(&button)));
        QCOMPARE(notices, QStringList({u"Updating to the new version…"_s,
                                       u"Could not install the update — try again later."_s}));
        QVERIFY(rig.link.device->lifecycle->ended.isEmpty());
        QCOMPARE(QFile::exists(path), archiveStays);
        QCOMPARE(readAll(path + u".log"_s).trimmed().split('\n').size(), 1);

        // The next start.
        UpdateRig next;
        next.prefs().values = rig.prefs().values;
        next.installer->failure = RecordingInstaller::Failure(failure);
        QSignalSpy again(&next.navigator, &Navigator::noticeRequested);
        QVERIFY(!await(next.updater->_pendingWindows(&button)));
        QCOMPARE(again.size(), 0);
        QCOMPARE(readAll(path + u".log"_s).trimmed().split('\n').size(), 1);
    }

    void partnerUpdateSaysWhatFailed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("notice"); // empty: installed, the application ends
        QTest::newRow("installed") << 200 << int(RecordingInstaller::Failure::None) << QString();
        QTest::newRow("not downloaded") << 404 << int(RecordingInstaller::Failure::None)
                                        << u"Could not download — check your internet connection."_s;
        QTest::newRow("downloaded, not unpacked") << 200 << int(RecordingInstaller::Failure::Unpack)
                                                  << u"Could not install the update — try again later."_s;
        QTest::newRow("downloaded, not started") << 200 << int(RecordingInstaller::Failure::Launch)
                                                 << u"Could not install the update — try again later."_s;
    }
    void partnerUpdateSaysWhatFailed() {
        QFETCH(int, status);
        QFETCH(int, failure);
        QFETCH(QString, notice);
        UpdateRig rig;
        const QByteArray body = archiveBytes(40000);
        rig.server().on(
            "GET", u"/static/updates/delivery-12.zip"_s,
            ScriptedReply::text(status, status == 200 ? body : QByteArray("gone"), "application/zip"));
        rig.installer->failure = RecordingInstaller::Failure(failure);
        QObject page;
        QStringList notices;
        connect(&rig.navigator, &Navigator::noticeRequested, &page,
                [&](int, const QString &text, const QString &) { notices << text; });
        const VelkUpdate offer = rig.offer(u"delivery-12.zip"_s, body.size(), hexSha256(body));
        QCOMPARE(await(rig.updater->runVelkUpdate(&page, offer)), notice.isEmpty());
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList({notice}));
        QCOMPARE(rig.link.device->lifecycle->ended, notice.isEmpty() ? QList<int>({0}) : QList<int>());
    }

    void pendingAtStart_data() {
        QTest::addColumn<QString>("record"); // %1 is the archive's path
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<qint64>("tried");
        QTest::addColumn<bool>("installs");
        QTest::addColumn<bool>("recordStays");
        QTest::newRow("none") << QString() << false << qint64(0) << false << false;
        QTest::newRow("this build") << u"{\"build\":491556,\"path\":\"%1\"}"_s << true << qint64(0) << false
                                    << false;
        QTest::newRow("newer, file deleted")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << false << qint64(0) << false << false;
        QTest::newRow("newer, tried already")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << true << qint64(491600) << false << true;
        QTest::newRow("newer, tried another")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << true << qint64(491590) << true << true;
        QTest::newRow("newer, never tried")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << true << qint64(0) << true << true;
        QTest::newRow("corrupt") << u"{\"build\":"_s << true << qint64(0) << false << false;
        QTest::newRow("not an object") << u"[1]"_s << true << qint64(0) << false << false;
    }
    void pendingAtStart() {
        QFETCH(QString, record);
        QFETCH(bool, fileThere);
        QFETCH(qint64, tried);
        QFETCH(bool, installs);
        QFETCH(bool, recordStays);
        UpdateRig rig;
        const QString path = rig.dir() + u"/delivery-10.zip"_s;
        if (fileThere)
            writeFile(path, "zip");
        const QString stored = record.contains(u"%1"_s) ? record.arg(path) : record;
        if (!record.isEmpty())
            rig.prefs().values.insert(kReady, stored);
        if (tried)
            rig.prefs().values.insert(kTried, tried);
        QObject button;
        QSignalSpy notices(&rig.navigator, &Navigator::noticeRequested);
        QCOMPARE(await(rig.updater->_pendingWindows(&button)), installs);
        QCOMPARE(rig.installer->steps.size(), installs ? 2 : 0);
        QCOMPARE(rig.link.device->lifecycle->ended, installs ? QList<int>({0}) : QList<int>());
        QCOMPARE(rig.prefs().values.contains(kReady), recordStays);
        QCOMPARE(notices.size(), installs ? 1 : 0);
        if (installs) {
            QCOMPARE(notices.first().at(1).toString(), u"Updating to the new version…"_s);
            QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491600));
        }
    }

    // A ready record (or a restart) naming a file that is not one of the updates folder's own:
    // that file is never installed, nor deleted when its digest does not match, and the record
    // goes as one of a file that is gone.
    void onlyArchivesOfTheUpdatesFolderAreUsed_data() {
        QTest::addColumn<QString>("place"); // <updates> the updates folder, <beside> a folder beside it
        QTest::addColumn<bool>("link");     // the record names a link in the folder to the file beside
        QTest::addColumn<bool>("digest");   // the record has a digest the file does not match
        QTest::newRow("beside the folder") << u"<beside>/delivery-10.zip"_s << false << true;
        QTest::newRow("through ..") << u"<updates>/../outside/delivery-10.zip"_s << false << false;
        QTest::newRow("a link in the folder") << u"<updates>/delivery-10.zip"_s << true << false;
    }
    void onlyArchivesOfTheUpdatesFolderAreUsed() {
        QFETCH(QString, place);
        QFETCH(bool, link);
        QFETCH(bool, digest);
        UpdateRig rig;
        const QString beside = QFileInfo(rig.dir()).absolutePath() + u"/outside"_s;
        QVERIFY(QDir().mkpath(beside));
        const QString file = beside + u"/delivery-10.zip"_s;
        writeFile(file, "the user's own file");
        const QString path = QString(place).replace(u"<updates>"_s, rig.dir()).replace(u"<beside>"_s, beside);
        if (link)
            QVERIFY(QFile::link(file, path));
        const VelkReadyUpdate ready{491600, path, digest ? hexSha256("another archive") : QString(), {}};
        rig.prefs().values.insert(
            kReady, u"{\"build\":491600,\"path\":\"%1\",\"sha256\":\"%2\"}"_s.arg(path, ready.sha256));
        QObject button;
        QVERIFY(!await(rig.updater->_pendingWindows(&button)));
        QVERIFY(!rig.prefs().values.contains(kReady));
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, rig.updater->_applyWindows(ready, true));
        QCOMPARE(readAll(file), QByteArray("the user's own file"));
        QVERIFY(rig.installer->steps.isEmpty());
        QVERIFY(rig.link.device->lifecycle->ended.isEmpty());
    }

    void backgroundCheckOncePerRun() {
        UpdateRig rig;
        const QByteArray body = archiveBytes(5000);
        // The registry offers this build's system an archive on an https address that does not
        // answer: the count is set, nothing is recorded, nothing hooked.
        Json registry = {
            {"apps",
             {{{"id", "delivery"},
               {"name", "KALIVO Delivery"},
               {"linux", {{"build", 491600}, {"zip", "https://127.0.0.1:1/delivery-491600.zip"}}},
               {"windows", {{"build", 491600}, {"zip", "https://127.0.0.1:1/delivery-491600.zip"}}}},
              {{"id", "shop"}, {"name", "KALIVO Shop"}}}}};
        rig.server().on("GET", u"/static/velk-apps.json"_s,
                        ScriptedReply::json(200, QByteArray::fromStdString(registry.dump())));
        QObject button;
        QSignalSpy count(rig.updater.get(), &VelkUpdater::velkUpdateCountChanged);
        await(rig.updater->velkCheckForUpdates(&button));
        QCOMPARE(rig.updater->velkUpdateCount(), 1);
        QCOMPARE(count.size(), 1);
        QVERIFY(!rig.prefs().values.contains(kReady));
        QVERIFY(!rig.link.device->lifecycle->hasExitHook());
        const auto registryRequests = [&] {
            return rig.server().requests("GET", u"/static/velk-apps.json"_s).size();
        };
        const auto requests = registryRequests();
        await(rig.updater->velkCheckForUpdates(&button));
        QCOMPARE(registryRequests(), requests);
        QCOMPARE(rig.updater->velkUpdateCount(), 1);
    }

    void backgroundDownloadInstallsAtExitOrRestart_data() {
        QTest::addColumn<bool>("restartNow");
        QTest::newRow("at exit") << false;
        QTest::newRow("restart now") << true;
    }
    void backgroundDownloadInstallsAtExitOrRestart() {
        // The registry offers a newer build on an https address that answers: the archive is
        // fetched and checked, recorded as ready, installed at exit, and the notice offers
        // "Restart now", which installs at once and ends the application.
        QFETCH(bool, restartNow);
        const testing::TestCertificate certificate = testing::makeTestCertificate();
        const testing::TrustedForTheTest trusted(certificate.certificate);
        ScriptedServer archives(certificate.server());
        QVERIFY(archives.isListening());
        const QByteArray body = archiveBytes(300000);
        archives.on("GET", u"/delivery-491600.zip"_s, ScriptedReply::text(200, body, "application/zip"));
        UpdateRig rig;
        const Json install = {{"build", 491600},
                              {"zip", toStd(archives.origin() + u"/delivery-491600.zip"_s)},
                              {"size", body.size()},
                              {"sha256", toStd(hexSha256(body))}};
        const Json registry = {
            {"apps",
             {{{"id", "delivery"}, {"name", "KALIVO Delivery"}, {"linux", install}, {"windows", install}},
              {{"id", "shop"}, {"name", "KALIVO Shop"}}}}};
        rig.server().on("GET", u"/static/velk-apps.json"_s,
                        ScriptedReply::json(200, QByteArray::fromStdString(registry.dump())));
        QObject button;
        struct Notice {
            int request;
            QString text;
            QString action;
        };
        QList<Notice> notices;
        connect(&rig.navigator, &Navigator::noticeRequested, &button,
                [&](int request, const QString &text, const QString &action) {
                    notices << Notice{request, text, action};
                });

        await(rig.updater->velkCheckForUpdates(&button));
        const QString archive = rig.dir() + u"/delivery-491600.zip"_s;
        QCOMPARE(rig.updater->velkUpdateCount(), 1);
        QCOMPARE(archives.requests("GET", u"/delivery-491600.zip"_s).size(), 1);
        QCOMPARE(readAll(archive), body);
        const std::optional<Json> ready = parseObject(rig.prefs().values.value(kReady).toString().toUtf8());
        QVERIFY(ready);
        QCOMPARE(asInteger(member(*ready, "build")).value_or(0), qint64(491600));
        QCOMPARE(text(*ready, "path"), archive);
        QCOMPARE(text(*ready, "sha256"), hexSha256(body));
        FakeLifecycle &lifecycle = *rig.link.device->lifecycle;
        QVERIFY(lifecycle.hasExitHook());
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().text, u"Update downloaded — it installs when you close the app."_s);
        QCOMPARE(notices.first().action, u"Restart now"_s);
        QVERIFY(rig.installer->jobs.isEmpty());

        if (restartNow)
            rig.navigator.closed(notices.first().request, true);
        else
            lifecycle.requestExit();
        QTRY_COMPARE(rig.installer->jobs.size(), 1);
        QCOMPARE(rig.installer->steps, QStringList({u"prepare"_s, u"launch"_s}));
        const VelkInstallJob job = rig.installer->jobs.first();
        QCOMPARE(job.zip, archive);
        QCOMPARE(job.restart, restartNow);
        QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491600));
        QCOMPARE(lifecycle.ended, restartNow ? QList<int>({0}) : QList<int>());
        // Started once: the exit does not start it a second time.
        QVERIFY(!lifecycle.hasExitHook());
    }

    void installOnExit() {
        UpdateRig rig;
        const QString first = rig.dir() + u"/delivery-11.zip"_s;
        const QString second = rig.dir() + u"/delivery-12.zip"_s;
        writeFile(first, "a");
        writeFile(second, "b");
        rig.updater->_installOnExit({491600, first, {}, {}});
        rig.updater->_installOnExit({491601, second, {}, {}});
        FakeLifecycle &lifecycle = *rig.link.device->lifecycle;
        lifecycle.requestExit();
        // Only the last hook ran, without a restart and without ending the application itself.
        QCOMPARE(rig.installer->jobs.size(), 1);
        QCOMPARE(rig.installer->jobs.first().zip, second);
        QVERIFY(!rig.installer->jobs.first().restart);
        QVERIFY(lifecycle.ended.isEmpty());
        QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491601));
        // A failing hook is swallowed: the application ends anyway.
        rig.updater->_installOnExit({491602, rig.dir() + u"/gone.zip"_s, {}, {}});
        lifecycle.requestExit();
        QCOMPARE(rig.installer->jobs.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVelkUpdate)
#include "tst_velk_update.moc"
