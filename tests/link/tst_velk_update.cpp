// The self-update's core: the offer rule, the release date, the apply script's exact text, the
// private updates folder, an archive checked again before its install, a failed install recorded,
// logged and said, a downloaded update found at start (only one of that folder), the background
// check with its download, notice and install at exit, and the partner's update.
#include "support/await.h"
#include "test_certificate.h"
#include "update_keys.h"
#include "update_rig.h"

#include <limits>
#include <QDir>
#include <QSignalSpy>

using testing::await;

namespace {

Json parsed(const char *text) {
    return Json::parse(text);
}

// An archive of build 491600 in the updates folder, recorded as ready, with an install step that
// fails as told; its path.
QString readyArchive(UpdateRig &rig, const QString &name, int failure) {
    const QString path = rig.dir() + u'/' + name;
    writeFile(path, "zip");
    rig.prefs().values.insert(kReady, u"{\"build\":491600,\"path\":\"%1\"}"_s.arg(path));
    rig.installer->failure = RecordingInstaller::Failure(failure);
    return path;
}

} // namespace

class TestVelkUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offerRule_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<qint64>("build"); // the offered build, 0 for no offer
        QTest::addColumn<qint64>("size");
        // The offered build has to be greater than the running one: 491556 against itself is no
        // offer, while 491557 in the next row is.
        QTest::newRow("same build") << QByteArray("{\"build\":491556,\"zip\":\"https://x/delivery-2.zip\"}")
                                    << qint64(0) << qint64(0);
        QTest::newRow("one more")
            << QByteArray("{\"build\":491557,\"zip\":\"https://x/delivery-2.zip\",\"size\":12}")
            << qint64(491557) << qint64(12);
        // Fractions are cut, not rounded: 491557.9 becomes 491557 and a size of 5.5 becomes 5.
        QTest::newRow("fraction cut")
            << QByteArray("{\"build\":491557.9,\"zip\":\"https://x/d.zip\",\"size\":5.5}") << qint64(491557)
            << qint64(5);
        // A build given as text spoils the offer even though its digits would be newer. A size
        // given as text, in the last row, merely counts as unknown and the offer stands.
        QTest::newRow("build a text")
            << QByteArray("{\"build\":\"491600\",\"zip\":\"https://x/d.zip\"}") << qint64(0) << qint64(0);
        QTest::newRow("no zip") << QByteArray("{\"build\":491600}") << qint64(0) << qint64(0);
        QTest::newRow("empty zip") << QByteArray("{\"build\":491600,\"zip\":\"\"}") << qint64(0) << qint64(0);
        // An archive address has to be https; plain http makes no offer.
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
        // A missing offer is compared as build 0, which is how the rows write "no offer".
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
        // The two objects carry different builds and addresses, so the values checked below tell
        // which of them was read.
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
        // A system entry that is a text instead of an object makes the whole row unreadable, not
        // just its update part.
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
        // The percentage is rounded, not cut: 0.456 shows as 46. Without a known fraction the text
        // has no number at all.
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
        // The apostrophe in the user's folder is there on purpose. PowerShell ends a single-quoted
        // text at an apostrophe unless it is doubled, so the expected script has O''Neil.
        const QString script =
            velkApplyScript(u"C:\\Apps\\KALIVO Delivery"_s, u"C:\\Apps\\KALIVO Delivery\\dropline.exe"_s,
                            4711, true, u"C:\\Users\\O'Neil\\Temp\\velk_updates\\unpacked_delivery"_s,
                            u"C:\\Users\\O'Neil\\Temp\\velk_updates\\delivery-2.zip"_s);
        // The order matters. The script waits for the application to end before it copies over its
        // files, and empties the work folder so that nothing old is copied along. Robocopy's codes
        // below 8 are successes. The archive is deleted only after the copy, and an error goes to
        // a log beside it. The start of the application stands outside the try block, so it comes
        // back after a failed update too.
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
        // A relative XDG_CACHE_HOME is ignored, since it would make the folder depend on the
        // current directory; the path falls back to the one under HOME.
        QTest::newRow("relative xdg")
            << u"c"_s << u"/h"_s << false << u"/h/.cache/kalivo-delivery/velk_updates"_s;
        // With neither variable set there is no folder to name, and the result is empty rather
        // than a relative path.
        QTest::newRow("nothing") << QString() << QString() << false << QString();
        // On Windows both variables are passed over, even when set, and the folder lies in the
        // temporary folder handed in.
        QTest::newRow("windows") << u"/c"_s << u"/h"_s << true << u"T:/tmp/velk_updates"_s;
    }
    void updatesFolder() {
        QFETCH(QString, cacheHome);
        QFETCH(QString, home);
        QFETCH(bool, windows);
        QFETCH(QString, folder);
        // The function under test reads variables through this callable, so the rows can set them
        // without touching the environment of the test process. A name it does not know gives an
        // empty text, like an unset variable.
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
        // Called for its effect: asking for the folder again has to repair the rights of one that
        // already exists, not just set them when it is made.
        rig.dir();
        // In Qt's permission bits 0x7700 stands for the owner and the current user. Masking those
        // out leaves the bits for group and others, which must all be clear.
        QCOMPARE(QFileInfo(dir).permissions() & ~QFileDevice::Permissions(0x7700),
                 QFileDevice::Permissions());
        // A link in its place (to a folder someone else could hold) is never used.
        QVERIFY(QDir(dir).removeRecursively());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), dir));
        // The link leads to an existing folder that could be written to, so a check that simply
        // followed it would pass. The updater has to look at the link itself.
        QVERIFY_THROWS_EXCEPTION(VelkDownloadError, rig.dir());
    }

    void archiveCheckedAgainBeforeInstall() {
        // Changed on disk after the download: refused at install time, deleted, record gone.
        const TestKeyPair maker;
        UpdateRig rig(maker.publicKey());
        const QByteArray body = archiveBytes(4000);
        const QString path = rig.dir() + u"/delivery-8.zip"_s;
        writeFile(path, body);
        // The path in this record is a dummy. The update is handed over directly below, and the
        // record is there to show that a refusal removes it.
        rig.prefs().values.insert(kReady, u"{\"build\":491600,\"path\":\"x\"}"_s);
        VelkReadyUpdate ready{491600, path, hexSha256(body), maker.sign(body)};
        // The first call shows that this digest and signature are accepted for the unchanged file,
        // so the refusal that follows is due to the added byte.
        rig.updater->_applyWindows(ready, false);
        QCOMPARE(rig.installer->steps, QStringList({u"prepare"_s, u"launch"_s}));
        writeFile(path, body + "x");
        QVERIFY_THROWS_EXCEPTION(VelkInstallError, rig.updater->_applyWindows(ready, false));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!rig.prefs().values.contains(kReady));
        // Still the two steps of the first call: the refused archive got neither prepared nor
        // launched.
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
        // The recorded build is the one now running, so the update has been installed and its
        // record is cleared.
        QTest::newRow("this build") << u"{\"build\":491556,\"path\":\"%1\"}"_s << true << qint64(0) << false
                                    << false;
        QTest::newRow("newer, file deleted")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << false << qint64(0) << false << false;
        // One start per build: if an install failed and the old build came up again, trying once
        // more at each start would restart the application in a loop. The record is kept all the
        // same.
        QTest::newRow("newer, tried already")
            << u"{\"build\":491600,\"path\":\"%1\"}"_s << true << qint64(491600) << false << true;
        // The tried build is compared for equality, so an earlier attempt at 491590 does not stand
        // in the way of 491600.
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
        // The corrupt records have no %1, and QString::arg() would print a warning for them, so
        // the path is filled in only where it has a place.
        const QString stored = record.contains(u"%1"_s) ? record.arg(path) : record;
        if (!record.isEmpty())
            rig.prefs().values.insert(kReady, stored);
        // A 0 in the rows means that no attempt was recorded, so nothing is stored for it.
        if (tried)
            rig.prefs().values.insert(kTried, tried);
        QObject button;
        QSignalSpy notices(&rig.navigator, &Navigator::noticeRequested);
        QCOMPARE(await(rig.updater->_pendingWindows(&button)), installs);
        // Two steps make one complete install, prepared and launched.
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
        // The registry above has a second row because one with a single app is refused. It offers
        // the same build for Linux and Windows, so the check finds an offer on either system.
        rig.server().on("GET", u"/static/velk-apps.json"_s,
                        ScriptedReply::json(200, QByteArray::fromStdString(registry.dump())));
        QObject button;
        QSignalSpy count(rig.updater.get(), &VelkUpdater::velkUpdateCountChanged);
        await(rig.updater->velkCheckForUpdates(&button));
        QCOMPARE(rig.updater->velkUpdateCount(), 1);
        // One app has an offer and the other none. The count goes from 0 to 1 in a single change,
        // with no steps in between for a listener to see.
        QCOMPARE(count.size(), 1);
        QVERIFY(!rig.prefs().values.contains(kReady));
        QVERIFY(!rig.link.device->lifecycle->hasExitHook());
        // Asks the server anew at each call, so the number before the second check can be compared
        // with the number after it.
        const auto registryRequests = [&] {
            return rig.server().requests("GET", u"/static/velk-apps.json"_s).size();
        };
        const auto requests = registryRequests();
        await(rig.updater->velkCheckForUpdates(&button));
        // The second check of the run sends no registry request, and the count of the first one
        // stays in place.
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
        // No install starts here. The update is only hooked to the exit, and the second call
        // replaces the first, so at most one install runs when the application closes.
        rig.updater->_installOnExit({491600, first, {}, {}});
        rig.updater->_installOnExit({491601, second, {}, {}});
        FakeLifecycle &lifecycle = *rig.link.device->lifecycle;
        lifecycle.requestExit();
        // Only the last hook ran, without a restart and without ending the application itself.
        QCOMPARE(rig.installer->jobs.size(), 1);
        QCOMPARE(rig.installer->jobs.first().zip, second);
        // The partner closed the application, so it must not come back by itself after the update.
        QVERIFY(!rig.installer->jobs.first().restart);
        // The application is already on its way out when the hook runs, so the hook must not ask
        // for another exit.
        QVERIFY(lifecycle.ended.isEmpty());
        QCOMPARE(rig.prefs().values.value(kTried).toLongLong(), qint64(491601));
        // A failing hook is swallowed: the application ends anyway.
        rig.updater->_installOnExit({491602, rig.dir() + u"/gone.zip"_s, {}, {}});
        lifecycle.requestExit();
        // Still 1: the missing archive failed before it was prepared, and the hook that ran
        // earlier did not run again.
        QCOMPARE(rig.installer->jobs.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVelkUpdate)
#include "tst_velk_update.moc"
