#include "velk_update.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/folders.h"
#include "platform/lifecycle.h"
#include "platform/prefs.h"
#include "platform/processes.h"
#include "ui/navigator.h"
#include "velk_install.h"
#include "velk_link_text.h"
#include "velk_registry.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <cmath>
#include <stdexcept>

namespace {

const QString kReadyKey = QStringLiteral("velk.update.ready");
const QString kTriedKey = QStringLiteral("velk.update.tried");
constexpr qint64 kChunk = 64 * 1024;

// The registry's numbers: a fraction is cut; absent or not a number counts as 0.
qint64 wholeOrZero(const Json &info, const char *name) {
    return asInteger(member(info, name)).value_or(0);
}

QString textOrEmpty(const Json &info, const char *name) {
    const Json *value = member(info, name);
    return value && value->is_string() ? fromStd(value->get_ref<const std::string &>()) : QString();
}

// The archive's own name: the last segment of the address's path, a plain file name.
std::optional<QString> archiveName(const QString &address) {
    // The segment is cut from the encoded path and only then decoded, so an encoded "/" stays in
    // the name (and refuses it) instead of making another segment.
    const QString encoded = QUrl(address).path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    const QString name = QUrl::fromPercentEncoding(encoded.toLatin1());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    return name;
}

// A 206 reply continues the partial file only when it starts where that file ends.
bool continuesAt(const QNetworkReply &reply, qint64 offset) {
    const QByteArray range = reply.rawHeader("Content-Range").trimmed();
    return range.startsWith(QByteArray("bytes " + QByteArray::number(offset) + '-'));
}

// The update dialog, open until it closes itself; then its progress goes. Takes a plain pointer:
// a guarded pointer passed by value into a coroutine lambda is copied wrongly by GCC 12.
QCoro::Task<> showProgress(Navigator &navigator, VelkUpdateProgress *progress) {
    const QPointer<VelkUpdateProgress> shown(progress);
    co_await navigator.openDialog(QStringLiteral("VelkUpdateDialog"), progress);
    if (shown)
        shown->deleteLater();
}

} // namespace

std::optional<VelkUpdate> velkOfferFrom(const VelkApp &app, const std::optional<Json> &info,
                                        qint64 currentBuild) {
    if (!info || !info->is_object())
        return std::nullopt;
    const qint64 build = wholeOrZero(*info, "build");
    if (build <= currentBuild)
        return std::nullopt;
    const QString zip = textOrEmpty(*info, "zip");
    const QUrl address(zip, QUrl::StrictMode);
    if (zip.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty())
        return std::nullopt;
    return VelkUpdate{
        app, build, wholeOrZero(*info, "size"), zip, textOrEmpty(*info, "sha256"), textOrEmpty(*info, "sig")};
}

std::optional<VelkUpdate> velkOffer(const VelkApp &app, qint64 currentBuild) {
#ifdef Q_OS_WIN
    return velkOfferFrom(app, app.windows, currentBuild);
#else
    return velkOfferFrom(app, app.linuxInstall, currentBuild);
#endif
}

QString velkBuildDate(qint64 build) {
    // Build numbers count minutes from 2026-01-01 00:00 UTC; the date is the one in India. Whole
    // days first, so that no build a registry may name overflows on the way (one past any date
    // gives no text).
    const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)
                             .addDays(build / (24 * 60))
                             .addSecs((build % (24 * 60) + 330) * 60);
    return at.toString(QStringLiteral("dd-MM-yyyy"));
}

QString velkDownloadText(std::optional<double> fraction) {
    if (!fraction)
        return rt(QStringLiteral("Downloading…"));
    return rt(QStringLiteral("Downloading…")) + QStringLiteral("  ") +
           QString::number(qRound64(*fraction * 100)) + QLatin1Char('%');
}

bool velkOwnedByUs(const QString &path) {
#ifdef Q_OS_UNIX
    return QFileInfo(path).ownerId() == ::geteuid();
#else
    Q_UNUSED(path);
    return true;
#endif
}

void VelkUpdateProgress::setFraction(double fraction) {
    m_fraction = fraction;
    Q_EMIT changed();
}

void VelkUpdateProgress::finish() {
    m_done = true;
    Q_EMIT changed();
}

VelkUpdater::VelkUpdater(VelkRegistry &registry, Prefs &prefs, Folders &folders, Lifecycle &lifecycle,
                         Navigator &navigator, Processes &processes, std::unique_ptr<VelkInstaller> installer,
                         qint64 build, QByteArray publicKey, Limits limits, QObject *parent)
    : QObject(parent), m_registry(registry), m_prefs(prefs), m_folders(folders), m_lifecycle(lifecycle),
      m_navigator(navigator), m_processes(processes), m_installer(std::move(installer)), m_build(build),
      m_publicKey(std::move(publicKey)), m_limits(limits) {}

VelkUpdater::~VelkUpdater() = default;

void VelkUpdater::setVelkUpdateCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT velkUpdateCountChanged();
}

VelkArchiveCheck VelkUpdater::_check(const QString &sha256, const QString &sig) const {
    return {sha256, sig, m_publicKey};
}

QString VelkUpdater::_dir() {
    const QString dir = m_folders.updates();
    if (!QDir().mkpath(dir))
        throw VelkDownloadError("updates folder not made");
    const QFileInfo info(dir);
    // Another user's folder (or a link to one) is never used: what it holds could be anything.
    if (info.isSymLink() || !info.isDir() || !velkOwnedByUs(dir))
        throw VelkDownloadError("updates folder not ours");
    if (!QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw VelkDownloadError("updates folder not made private");
    return dir;
}

QCoro::Task<std::optional<VelkUpdate>> VelkUpdater::velkSelfUpdate(bool force) {
    co_await m_registry.ensureVelkRegistry();
    co_await m_registry.refreshVelkRegistry(force);
    const std::optional<VelkApp> row = m_registry.velkAppById(velkSelfId());
    if (!row)
        co_return std::nullopt;
    co_return velkOffer(*row, m_build);
}

QCoro::Task<> VelkUpdater::velkCheckForUpdates(QPointer<QObject> context) {
    if (m_checked)
        co_return;
    m_checked = true;
    QPointer<VelkUpdater> self(this);
    if (!context)
        co_return;
    const bool installing = co_await _pendingWindows(context);
    if (!self || installing)
        co_return;
    const std::optional<VelkUpdate> offer = co_await velkSelfUpdate(false);
    if (!self)
        co_return;
    setVelkUpdateCount(offer ? 1 : 0);
    if (!offer || !context)
        co_return;
    const VelkUpdate wanted = *offer;
    const std::function<void(double)> noProgress;
    QString archive;
    try {
        archive = co_await _download(wanted, noProgress);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not downloaded:" << e.what();
    }
    if (!self || archive.isEmpty())
        co_return;
    const VelkReadyUpdate ready{wanted.build, archive, wanted.sha256, wanted.sig};
    _rememberReady(ready);
    _installOnExit(ready);
    if (context)
        startDetached(_offerRestart(ready), "restart offer");
}

QCoro::Task<bool> VelkUpdater::runVelkUpdate(QPointer<QObject> context, VelkUpdate offer) {
    if (!offer.isSelf())
        co_return false;
    QPointer<VelkUpdater> self(this);
    // The dialog closes itself when the download ends; the progress lives until it has.
    auto *progress = new VelkUpdateProgress(offer.app.emoji + QLatin1Char(' ') + offer.app.name, this);
    startDetached(showProgress(m_navigator, progress), "update dialog");
    const QPointer<VelkUpdateProgress> watched(progress);
    // Made before the wait: GCC 12 destroys a temporary made inside a co_await expression twice.
    const std::function<void(double)> onProgress = [watched](double fraction) {
        if (watched)
            watched->setFraction(fraction);
    };
    QString archive;
    try {
        archive = co_await _download(offer, onProgress);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not downloaded:" << e.what();
    }
    if (watched)
        watched->finish();
    if (!self)
        co_return false;
    if (!archive.isEmpty()) {
        bool started = false;
        try {
            _applyWindows({offer.build, archive, offer.sha256, offer.sig}, true);
            started = true;
        } catch (const std::exception &e) {
            qCInfo(lcLink) << "update not started:" << e.what();
        }
        if (started)
            co_return true;
    }
    if (context)
        m_navigator.notify(rt(QStringLiteral("Could not download — check your internet connection.")));
    co_return false;
}

QCoro::Task<> VelkUpdater::_offerRestart(VelkReadyUpdate archive) {
    QPointer<VelkUpdater> self(this);
    const QString text = rt(QStringLiteral("Update downloaded — it installs when you close the app."));
    const QString action = rt(QStringLiteral("Restart now"));
    const bool restart = co_await m_navigator.notifyWithAction(text, action);
    if (!self || !restart)
        co_return;
    try {
        _applyWindows(archive, true);
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "update not started:" << e.what();
    }
}

QCoro::Task<bool> VelkUpdater::_pendingWindows(QPointer<QObject> context) {
    QPointer<VelkUpdater> self(this);
    try {
        const std::optional<QString> stored = m_prefs.getString(kReadyKey);
        const std::optional<Json> record = parseObject(stored.value_or(QStringLiteral("{}")).toUtf8());
        const Json ready = record.value_or(Json::object());
        const VelkReadyUpdate archive{asInteger(member(ready, "build")).value_or(0), text(ready, "path"),
                                      text(ready, "sha256"), text(ready, "sig")};
        if (archive.build > m_build && !archive.path.isEmpty() && QFileInfo(archive.path).isFile() &&
            _inUpdatesFolder(archive.path)) {
            // Started once and did not take: not again at start, only at the next exit.
            if (m_prefs.getInt(kTriedKey) == archive.build)
                co_return false;
            if (context)
                m_navigator.notify(rt(QStringLiteral("Updating to the new version…")));
            co_await QCoro::sleepFor(m_limits.beforeInstall);
            if (!self)
                co_return false;
            _applyWindows(archive, true);
            co_return true;
        }
        _forgetReady();
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "ready update not installed:" << e.what();
    }
    co_return false;
}

void VelkUpdater::_rememberReady(const VelkReadyUpdate &ready) {
    try {
        Json record = {{"build", ready.build}, {"path", toStd(ready.path)}};
        if (!ready.sha256.isEmpty())
            record["sha256"] = toStd(ready.sha256);
        if (!ready.sig.isEmpty())
            record["sig"] = toStd(ready.sig);
        m_prefs.setString(kReadyKey, fromStd(record.dump()));
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "ready update not recorded:" << e.what();
    }
}

void VelkUpdater::_forgetReady() {
    m_prefs.remove(kReadyKey);
}

bool VelkUpdater::_inUpdatesFolder(const QString &path) const {
    const QString folder = QFileInfo(m_folders.updates()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(path).canonicalPath() == folder;
}

void VelkUpdater::_applyWindows(const VelkReadyUpdate &archive, bool restart) {
    const QFileInfo file(archive.path);
    const QString zip = file.absoluteFilePath();
    if (!file.isFile() || !velkOwnedByUs(zip))
        throw VelkInstallError("the archive is not there");
    // Only an archive this updater downloaded is installed (or deleted when it is refused): a
    // record naming any other file is not one of its own.
    if (!_inUpdatesFolder(zip))
        throw VelkInstallError("the archive is not in the updates folder");
    // The archive waited on disk since it was checked: it is checked again right before it runs.
    if (const std::optional<QString> refusal = velkArchiveRefusal(zip, _check(archive.sha256, archive.sig))) {
        QFile::remove(zip);
        _forgetReady();
        throw VelkInstallError("archive refused: " + refusal->toStdString());
    }
    VelkInstallJob job;
    job.exe = m_processes.executable();
    job.dest = QFileInfo(job.exe).absolutePath();
    job.pid = m_processes.pid();
    job.restart = restart;
    job.folder = file.absolutePath();
    job.work = job.folder + QStringLiteral("/unpacked_delivery");
    job.zip = zip;
    m_installer->prepare(job);
    m_prefs.setInt(kTriedKey, archive.build);
    m_installer->launch(job);
    // Started: the exit must not start it a second time.
    m_lifecycle.setExitHook({});
    if (restart)
        m_lifecycle.endNow(0);
}

void VelkUpdater::_installOnExit(const VelkReadyUpdate &archive) {
    m_lifecycle.setExitHook([this, archive] { _applyWindows(archive, false); });
}

QCoro::Task<QString> VelkUpdater::_download(VelkUpdate offer, std::function<void(double)> onProgress) {
    const QString dir = _dir();
    const std::optional<QString> name = archiveName(offer.address);
    if (!name)
        throw VelkDownloadError("the address names no archive");
    const QString target = dir + QLatin1Char('/') + *name;

    if (const auto found = m_underway.constFind(target); found != m_underway.cend()) {
        const std::shared_ptr<Underway> underway = *found;
        if (onProgress)
            underway->listeners.push_back(onProgress);
        const Deferred<std::pair<QString, QString>> done = underway->done;
        const std::pair<QString, QString> result = co_await done;
        if (result.first.isEmpty())
            throw VelkDownloadError(result.second.toStdString());
        co_return result.first;
    }
    auto underway = std::make_shared<Underway>();
    if (onProgress)
        underway->listeners.push_back(onProgress);
    m_underway.insert(target, underway);
    QPointer<VelkUpdater> self(this);
    QString path;
    QString error;
    try {
        path = co_await _downloadInto(offer, target, underway);
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    if (self)
        m_underway.remove(target);
    underway->done.resolve({path, error});
    if (path.isEmpty())
        throw VelkDownloadError(error.toStdString());
    co_return path;
}

QCoro::Task<QString> VelkUpdater::_downloadInto(VelkUpdate offer, QString target,
                                                std::shared_ptr<Underway> underway) {
    const QString dir = QFileInfo(target).absolutePath();
    const QString name = QFileInfo(target).fileName();
    const QString partial = target + QStringLiteral(".part");

    // Earlier archives, partial downloads and logs of this app go; the script and the partial
    // file of this archive (to resume) stay.
    const QString prefix = offer.app.id + QLatin1Char('-');
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString file = entry.fileName();
        if (file.startsWith(prefix) && file != name && file != name + QStringLiteral(".part") &&
            !file.endsWith(QStringLiteral(".ps1")))
            QFile::remove(entry.absoluteFilePath());
    }

    const VelkArchiveCheck check = _check(offer.sha256, offer.sig);
    const QFileInfo existing(target);
    if (existing.exists()) {
        if (!existing.isFile() || !velkOwnedByUs(target)) {
            if (!QFile::remove(target))
                throw VelkDownloadError("an archive that is not ours is in the way");
        } else if (offer.size == 0 || offer.size == existing.size()) {
            if (!velkArchiveRefusal(target, check))
                co_return target; // already downloaded
            QFile::remove(target);
        }
    }

    const std::function<void(double)> toListeners = [underway](double fraction) {
        // A listener may start another download; the list is walked by index.
        for (std::size_t i = 0; i < underway->listeners.size(); ++i)
            underway->listeners[i](fraction);
    };
    const std::optional<QByteArray> digest = co_await _fetch(offer, partial, toListeners);
    if (const std::optional<QString> refusal = velkArchiveRefusal(partial, check, digest)) {
        QFile::remove(partial);
        throw VelkDownloadError("archive refused: " + refusal->toStdString());
    }
    if (QFile::exists(target) && !QFile::remove(target))
        throw VelkDownloadError("the old archive cannot be replaced");
    if (!QFile::rename(partial, target))
        throw VelkDownloadError("the archive cannot be renamed");
    co_return target;
}

QCoro::Task<std::optional<QByteArray>> VelkUpdater::_fetch(VelkUpdate offer, QString partial,
                                        std::function<void(double)> onProgress) {
    // A client of its own, closed at the end however the download ends.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> client(
        new QNetworkAccessManager, [](QNetworkAccessManager *c) { c->deleteLater(); });

    QFile part(partial);
    qint64 resumeAt = 0;
    if (part.exists()) {
        if (!velkOwnedByUs(partial) && !QFile::remove(partial))
            throw VelkDownloadError("a partial download that is not ours is in the way");
        resumeAt = QFileInfo(partial).size();
        if (offer.size > 0 && resumeAt >= offer.size)
            resumeAt = 0;
    }

    QNetworkRequest request{QUrl(offer.address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (resumeAt > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(resumeAt) + '-');
    QNetworkReply *reply = client->get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) {
        r->disconnect();
        r->deleteLater();
    });
    // Nothing is held in memory beyond this (1 MiB): the body goes to the disk as it comes.
    reply->setReadBufferSize(16 * kChunk);

    struct State {
        bool started = false;
        bool dropPartial = false; // what is on disk cannot be continued
        QString error;
        qint64 received = 0;
        qint64 expected = 0;
        std::unique_ptr<VelkSha256> digest; // of everything in the partial file, when wanted
    };
    auto state = std::make_shared<State>();
    Deferred<bool> done;
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, state] {
        state->error =
            state->started ? QStringLiteral("no data in time") : QStringLiteral("no answer in time");
        reply->abort();
    });
    limit->start(m_limits.response);

    const qint64 size = offer.size;
    const std::chrono::milliseconds idle = m_limits.idle;
    // The head is in: continue the partial file (206 from where it ends), start it over (200),
    // or fail with the status. False when the download ends here.
    const bool wantDigest = !offer.sha256.trimmed().isEmpty();
    auto startDigest = [state]() -> bool {
        try {
            state->digest = std::make_unique<VelkSha256>();
            return true;
        } catch (const std::runtime_error &) {
            state->error = QStringLiteral("archive cannot be checked"); // no crypto library
            return false;
        }
    };
    auto begin = [reply, state, &part, resumeAt, size, wantDigest, startDigest]() -> bool {
        if (state->started)
            return true;
        const QVariant attribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!attribute.isValid())
            return true; // no head yet
        const int status = attribute.toInt();
        if (status >= 300 && status < 400)
            return true; // followed by the client
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status == 206 && resumeAt > 0 && continuesAt(*reply, resumeAt)) {
            if (wantDigest) {
                // The digest covers the whole file: what an earlier try left comes first.
                if (!startDigest())
                    return false;
                QFile earlier(part.fileName());
                if (!earlier.open(QIODevice::ReadOnly) || !state->digest->add(earlier) || earlier.size() != resumeAt) {
                    state->error = QStringLiteral("partial file not readable");
                    state->dropPartial = true;
                    return false;
                }
            }
            if (!part.open(QIODevice::WriteOnly | QIODevice::Append)) {
                state->error = QStringLiteral("partial file not writable");
                return false;
            }
            state->received = resumeAt;
            state->expected = length.isValid() ? resumeAt + length.toLongLong() : size;
        } else if (status == 200) {
            if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                state->error = QStringLiteral("partial file not writable");
                return false;
            }
            if (wantDigest && !startDigest())
                return false;
            state->expected = length.isValid() ? length.toLongLong() : size;
        } else {
            state->error = QStringLiteral("HTTP ") + QString::number(status);
            state->dropPartial = status == 206 || status == 416;
            return false;
        }
        state->started = true;
        return true;
    };
    // Everything that has arrived goes to the partial file (and into the digest), through one
    // buffer: nothing is allocated per read.
    auto buffer = std::make_shared<QByteArray>(kChunk, Qt::Uninitialized);
    auto drain = [reply, state, &part, onProgress, buffer]() -> bool {
        while (reply->bytesAvailable() > 0) {
            const qint64 read = reply->read(buffer->data(), kChunk);
            if (read <= 0)
                break;
            if (part.write(buffer->constData(), read) != read) {
                state->error = QStringLiteral("partial file not written");
                return false;
            }
            if (state->digest)
                state->digest->add(buffer->constData(), read);
            state->received += read;
        }
        if (onProgress && state->expected > 0)
            onProgress(double(state->received) / double(state->expected));
        return true;
    };
    // A reply that is already an error (an HTTP status) ends by itself: what is left of its body
    // is read and dropped. Anything else is broken off.
    const auto stop = [reply] {
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        else
            reply->readAll();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [limit, idle, begin, stop] {
        if (!begin()) {
            stop();
            return;
        }
        limit->start(idle);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, limit, idle, begin, drain, state, stop] {
                         if (!state->error.isEmpty()) {
                             reply->readAll();
                             return;
                         }
                         if (!begin() || !drain()) {
                             stop();
                             return;
                         }
                         limit->start(idle);
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, limit, begin, drain, state, done] {
        limit->stop();
        if (state->error.isEmpty()) {
            if (!begin() || !state->started) {
                if (state->error.isEmpty())
                    state->error = reply->errorString();
            } else if (drain() && reply->error() != QNetworkReply::NoError) {
                state->error = reply->errorString();
            }
        }
        // Resumed from the event loop, outside the reply's own signal.
        QTimer::singleShot(0, [done] { done.resolve(true); });
    });
    co_await done;
    part.close();

    if (!state->error.isEmpty()) {
        if (state->dropPartial)
            QFile::remove(partial);
        throw VelkDownloadError(state->error.toStdString());
    }
    if ((state->expected > 0 && state->received < state->expected) || (size > 0 && state->received != size))
        throw VelkDownloadError("incomplete download");
    if (!state->digest)
        co_return std::nullopt;
    co_return state->digest->hex();
}
