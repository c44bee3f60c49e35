// The content files of this application that the maker's service publishes: once per run the
// manifest is read, each file newer than this build and than the device's copy is downloaded,
// checked and put in the content folder, and the versions of the copies are kept in the store.
#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include "core/deferred.h"
#endif

#include <chrono>
#include <optional>

class Folders;
class Prefs;
class VelkHttp;

// The stored version of each file key.
using VelkContentVersions = QMap<QString, qint64>;

// The keys of the manifest's files to fetch, in the manifest's order: those whose `v` is newer
// than both `build` and the stored version and whose `min_build` this build meets. Throws
// std::invalid_argument when a file's `v` or `min_build` is there but not a number.
QStringList velkContentToFetch(const Json &manifest, const VelkContentVersions &versions, qint64 build);

// A key that would leave the content folder: an absolute path (a leading separator or a drive)
// or one with a ".." segment. "/" and "\" both separate, so the rule is the same everywhere.
bool velkContentKeyEscapes(const QString &key);

class VelkContent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int velkContentVersion READ velkContentVersion NOTIFY velkContentVersionChanged)
public:
    struct Limits {
        std::chrono::milliseconds manifest{20000};
        std::chrono::milliseconds file{90000}; // the whole download of one file
    };

    VelkContent(VelkHttp &http, Prefs &prefs, Folders &folders, qint64 build, Limits limits,
                QObject *parent = nullptr);
    VelkContent(VelkHttp &http, Prefs &prefs, Folders &folders, qint64 build, QObject *parent = nullptr)
        : VelkContent(http, prefs, folders, build, Limits{}, parent) {}

    // The sync of this run: the first call starts it, every call gives its number of files
    // written (0 when nothing was written or it failed). Never fails.
    QCoro::Task<int> refreshVelkContent();

    // Raised by one after each sync that wrote at least one file.
    int velkContentVersion() const { return m_version; }

Q_SIGNALS:
    void velkContentVersionChanged();

private:
    // The content folder: velk_content in the application-support folder.
    QString _dir();
    // The stored version of each file key; none when the store holds nothing readable.
    VelkContentVersions _versions();
    void _saveVersions(const VelkContentVersions &versions);
    QCoro::Task<int> _refresh();
    QCoro::Task<bool> _fetchFile(QString key, Json entry, QString dir);

    VelkHttp &m_http;
    Prefs &m_prefs;
    Folders &m_folders;
    qint64 m_build;
    Limits m_limits;
    int m_version = 0;
    std::optional<Deferred<int>> m_sync;
};
