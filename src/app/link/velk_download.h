// Update archives fetched into the updates folder: streamed to `<name>.part` on an HTTP client of
// their own, continued only for the offer the partial file belongs to (and only while the server
// still has the same file), checked, and fetched once per offer at a time.
#pragma once

#include "velk_offer.h"
#include "velk_verify.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <stdexcept>

// A download that did not give a usable archive ("HTTP 404", "incomplete download", a time
// limit, a refused archive).
class VelkDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive's own name: the last segment of the address's path, when it is a plain file name
// (not empty, no separator, not "." or "..").
std::optional<QString> velkArchiveName(const QString &address);

// The file of a path is owned by the user running this process (always true where the system
// has no owners).
bool velkOwnedByUs(const QString &path);

class VelkDownloads : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds response{30000}; // until the reply's head arrives
        std::chrono::milliseconds idle{60000};     // without data while the body streams in
    };

    explicit VelkDownloads(Limits limits, QObject *parent = nullptr);
    ~VelkDownloads() override;

    // The offer's archive in `dir`: found there already (the offered size, and it passes
    // `check`), or fetched, checked and put there; its path. Earlier archives, partial files and
    // logs of the app are cleaned up first. `onProgress` gets fractions once the total is known.
    // Who asks for the same offer while it is fetched waits for that download and follows its
    // progress; another offer for the same file waits for it to end, then fetches its own.
    // Throws VelkDownloadError.
    QCoro::Task<QString> download(QString dir, VelkUpdate offer, VelkArchiveCheck check,
                                  std::function<void(double)> onProgress);

private:
    struct Underway;

    QCoro::Task<QString> _downloadInto(VelkUpdate offer, QString target, VelkArchiveCheck check,
                                       std::shared_ptr<Underway> underway);
    // Fetches the archive into `part` (continuing it when it belongs to this offer and the server
    // still has the same file); gives the SHA-256 of the whole file, taken as it was written, when
    // the offer has a digest to compare it with.
    QCoro::Task<std::optional<QByteArray>> _fetch(VelkUpdate offer, QString part,
                                                  std::function<void(double)> onProgress);

    Limits m_limits;
    QHash<QString, std::shared_ptr<Underway>> m_underway; // by the archive's path
};
