// The network access of the UI engine, through which pictures from the web load (placements),
// from web addresses (https, http) only. Each access manager it makes keeps a disk cache in the
// application's cache folder and asks the cache first, so the pictures of the last good reply
// show without signal and nothing loads twice. It trusts what the service client trusts: the default TLS configuration, which start-up
// extends with the build's extra CA before anything is loaded.
#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class VelkPictureNetwork final : public QQmlNetworkAccessManagerFactory {
public:
    // `cacheFolder` empty: no disk cache (the folder could not be had).
    explicit VelkPictureNetwork(QString cacheFolder);

    // Called by the engine on the UI thread and on its picture-loading thread; each thread's
    // manager keeps its own cache folder below the given one, as a disk cache serves one
    // manager only.
    QNetworkAccessManager *create(QObject *parent) override;

private:
    const QString m_cacheFolder;
};
