// The UI engine's network access for pictures: a picture loaded once comes from the device's
// cache from then on, also in a later run without signal, and nothing is asked twice.
#include "link/velk_pictures.h"
#include "support/scripted_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray png() {
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0xd3, 0xee));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestVelkPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_cache;

    // One run of the engine: shows the picture at `url` and says how its loading ended.
    int showPicture(const QUrl &url) {
        VelkPictureNetwork network(m_cache.path());
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&network);
        QQmlComponent component(&engine);
        // Not kept in the engine's memory, so each run asks its network access again.
        component.setData("import QtQuick\nImage { asynchronous: true; cache: false }", QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{u"source"_s, url}}));
        if (!image)
            return -1;
        for (int waited = 0; image->property("status").toInt() == 2 /* loading */ && waited < 5000;
             waited += 20)
            QTest::qWait(20);
        return image->property("status").toInt();
    }

private Q_SLOTS:
    void aPictureLoadedOnceShowsWithoutSignalLater() {
        ScriptedServer server;
        QVERIFY(server.isListening());
        server.on("GET", u"/static/img/banner.png"_s, ScriptedReply::text(200, png(), "image/png"));
        const QUrl url = server.url(u"/static/img/banner.png"_s);

        QCOMPARE(showPicture(url), 1 /* ready */);
        QCOMPARE(server.count(), 1);
        QCOMPARE(showPicture(url), 1);
        QCOMPARE(server.count(), 1); // not asked twice

        QVERIFY(server.refuseConnections(true)); // the next run has no signal
        QCOMPARE(showPicture(url), 1);
        // A picture never loaded before still fails without signal.
        QCOMPARE(showPicture(server.url(u"/static/img/other.png"_s)), 3 /* error */);
        QVERIFY(QDir(m_cache.filePath(u"pictures"_s)).exists());
    }

    void eachThreadsManagerHasItsOwnCacheFolder() {
        VelkPictureNetwork network(m_cache.path());
        QObject owner;
        QNetworkAccessManager *access = network.create(&owner);
        auto *cache = qobject_cast<QNetworkDiskCache *>(access->cache());
        QVERIFY(cache);
        QCOMPARE(cache->cacheDirectory(), QDir(m_cache.filePath(u"engine"_s)).absolutePath() + u"/"_s);
        QCOMPARE(access->parent(), &owner);

        VelkPictureNetwork uncached{QString()};
        QVERIFY(!uncached.create(&owner)->cache());
    }

    // Only web addresses are fetched; any other address is refused unread, even one the
    // toolkit's access could read (a local file, data:).
    void onlyWebAddressesAreFetched_data() {
        QTest::addColumn<QString>("address"); // "@file@": a picture file on this machine
        QTest::newRow("a local file") << u"@file@"_s;
        QTest::newRow("the application's own files") << u"qrc:/Delivery/Root.qml"_s;
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1:21/p.png"_s;
        QTest::newRow("no host") << u"http:p.png"_s;
    }
    void onlyWebAddressesAreFetched() {
        QFETCH(QString, address);
        QTemporaryDir files;
        QFile picture(files.filePath(u"p.png"_s));
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(png()) > 0);
        picture.close();
        const QUrl url = address == u"@file@"_s ? QUrl::fromLocalFile(picture.fileName()) : QUrl(address);
        VelkPictureNetwork network(m_cache.path());
        QObject owner;
        QNetworkReply *reply = network.create(&owner)->get(QNetworkRequest(url));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || done.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::ProtocolUnknownError);
        QVERIFY(reply->readAll().isEmpty());
        reply->deleteLater();
    }

    // The cache is asked first only when the asker did not say otherwise.
    void anAskerThatWantsTheNetworkGetsIt() {
        ScriptedServer server;
        server.on("GET", u"/p.png"_s, ScriptedReply::text(200, png(), "image/png"));
        VelkPictureNetwork network(m_cache.path());
        QObject owner;
        QNetworkAccessManager *access = network.create(&owner);
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = access->get(QNetworkRequest(server.url(u"/p.png"_s)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            QVERIFY(done.wait(5000));
            reply->deleteLater();
        }
        QCOMPARE(server.count(), 1);
        QNetworkRequest fresh(server.url(u"/p.png"_s));
        fresh.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply *reply = access->get(fresh);
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        reply->deleteLater();
        QCOMPARE(server.count(), 2);
    }
};

QTEST_MAIN(TestVelkPictures)
#include "tst_velk_pictures.moc"
