// The download of an update archive: statuses, sizes, time limits, the clean-up and an archive
// already there, names that are no file, one download per offer, a broken download continued
// only for its own offer and file, and the archive checked against its digest and signature.
#include "support/await.h"
#include "update_keys.h"
#include "update_rig.h"

#include <algorithm>
#include <QDir>

using testing::await;

namespace {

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

QString downloadError(UpdateRig &rig, const VelkUpdate &offer) {
    try {
        await(rig.updater->_download(offer));
    } catch (const VelkDownloadError &e) {
        return QString::fromStdString(e.what());
    }
    return u"<none>"_s;
}

} // namespace

class TestVelkDownload : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestVelkDownload)
#include "tst_velk_download.moc"
