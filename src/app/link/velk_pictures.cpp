#include "velk_pictures.h"

#include "platform/outside_links.h"

#include <QAbstractNetworkCache>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QThread>

namespace {

// Takes a copy the cache holds instead of the network, however old it is: a picture's address
// names one picture, and without signal the copy is all there is. (Qt's own "prefer the cache"
// still asks the network for a copy without freshness headers.) What the cache does not hold
// comes from the network and is kept. Only web addresses are fetched: the placements' rows
// already drop every other picture address, and anything else that reaches the engine's access
// (a file, the application's own files, data:, another protocol) is answered as an unknown
// protocol without being read.
class CacheFirstAccess final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override {
        if (!mayLoadPicture(original.url())) {
            QNetworkRequest refused(original);
            refused.setUrl(QUrl());
            return QNetworkAccessManager::createRequest(op, refused, data);
        }
        if (op != GetOperation || original.attribute(QNetworkRequest::CacheLoadControlAttribute).isValid() ||
            !cache() || !cache()->metaData(original.url()).isValid())
            return QNetworkAccessManager::createRequest(op, original, data);
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

} // namespace

VelkPictureNetwork::VelkPictureNetwork(QString cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {}

QNetworkAccessManager *VelkPictureNetwork::create(QObject *parent) {
    auto *access = new CacheFirstAccess(parent);
    if (m_cacheFolder.isEmpty())
        return access;
    const bool uiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    auto *cache = new QNetworkDiskCache(access);
    cache->setCacheDirectory(m_cacheFolder +
                             (uiThread ? QStringLiteral("/engine") : QStringLiteral("/pictures")));
    access->setCache(cache);
    return access;
}
