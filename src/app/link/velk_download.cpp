#include "velk_download.h"

#include "core/json.h"

#ifndef Q_MOC_RUN
#include "core/deferred.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <utility>
#include <vector>

namespace {

constexpr qint64 kChunk = 64 * 1024;

// What a partial download belongs to, kept beside it as `<name>.part.json`: the offer (address,
// build, size, digest, signature) and the validator the server gave with the file's first reply
// (its ETag, or its Last-Modified date). Only the same offer continues it, and only with
// `If-Range`, so a server whose file has changed since sends the whole new one.
struct PartialOrigin {
    QString address;
    qint64 build = 0;
    qint64 size = 0;
    QString sha256;
    QString sig;
    QByteArray validator;

    static PartialOrigin of(const VelkUpdate &offer, QByteArray validator) {
        return {offer.address, offer.build, offer.size, offer.sha256, offer.sig, std::move(validator)};
    }
    bool belongsTo(const VelkUpdate &offer) const {
        return address == offer.address && build == offer.build && size == offer.size &&
               sha256 == offer.sha256 && sig == offer.sig && !validator.isEmpty();
    }
};

QString originFile(const QString &partial) {
    return partial + QStringLiteral(".json");
}

std::optional<PartialOrigin> readOrigin(const QString &partial) {
    QFile file(originFile(partial));
    if (!file.exists() || !velkOwnedByUs(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Json> record = parseObject(file.read(64 * 1024));
    if (!record)
        return std::nullopt;
    PartialOrigin origin{text(*record, "address"),
                         asInteger(member(*record, "build")).value_or(0),
                         asInteger(member(*record, "size")).value_or(0),
                         text(*record, "sha256"),
                         text(*record, "sig"),
                         text(*record, "validator").toLatin1()};
    return origin;
}

// Written before the first byte of the file it describes. Not synchronised to the disk, which
// would hold the download up while the disk is busy: a record cut short by a crash is not read,
// and the partial file then starts over.
bool writeOrigin(const QString &partial, const PartialOrigin &origin) {
    const Json record = {{"address", toStd(origin.address)},
                         {"build", origin.build},
                         {"size", origin.size},
                         {"sha256", toStd(origin.sha256)},
                         {"sig", toStd(origin.sig)},
                         {"validator", origin.validator.toStdString()}};
    const QByteArray bytes = QByteArray::fromStdString(record.dump());
    QFile file(originFile(partial));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void forgetPartial(const QString &partial) {
    QFile::remove(partial);
    QFile::remove(originFile(partial));
}

// The validator `If-Range` may carry: a strong ETag, else the Last-Modified date; empty when the
// reply has neither (then the partial file is never continued).
QByteArray validatorOf(const QNetworkReply &reply) {
    const QByteArray etag = reply.rawHeader("ETag").trimmed();
    if (!etag.isEmpty())
        return etag.startsWith("W/") ? QByteArray() : etag;
    return reply.rawHeader("Last-Modified").trimmed();
}

// A 206 reply continues the partial file only when it starts where that file ends and, when the
// offer knows the size, is part of a file of that size.
bool continuesAt(const QNetworkReply &reply, qint64 offset, qint64 size) {
    const QByteArray range = reply.rawHeader("Content-Range").trimmed();
    if (!range.startsWith(QByteArray("bytes " + QByteArray::number(offset) + '-')))
        return false;
    return size <= 0 || range.endsWith(QByteArray('/' + QByteArray::number(size)));
}

} // namespace

std::optional<QString> velkArchiveName(const QString &address) {
    // The segment is cut from the encoded path and only then decoded, so an encoded "/" stays in
    // the name (and refuses it) instead of making another segment.
    const QString encoded = QUrl(address).path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    const QString name = QUrl::fromPercentEncoding(encoded.toLatin1());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    return name;
}

bool velkOwnedByUs(const QString &path) {
#ifdef Q_OS_UNIX
    return QFileInfo(path).ownerId() == ::geteuid();
#else
    Q_UNUSED(path);
    return true;
#endif
}

// A download under way: who asks for the same offer meanwhile waits for its end (the path, or
// the error's text) and follows its progress, so one file is never written twice.
struct VelkDownloads::Underway {
    VelkUpdate offer;
    Deferred<std::pair<QString, QString>> done;
    std::vector<std::function<void(double)>> listeners;
};

VelkDownloads::VelkDownloads(Limits limits, QObject *parent) : QObject(parent), m_limits(limits) {}

VelkDownloads::~VelkDownloads() = default;

QCoro::Task<QString> VelkDownloads::download(QString dir, VelkUpdate offer, VelkArchiveCheck check,
                                             std::function<void(double)> onProgress) {
    const std::optional<QString> name = velkArchiveName(offer.address);
    if (!name)
        throw VelkDownloadError("the address names no archive");
    const QString target = dir + QLatin1Char('/') + *name;
    QPointer<VelkDownloads> self(this);

    while (const std::shared_ptr<Underway> other = m_underway.value(target)) {
        const Deferred<std::pair<QString, QString>> done = other->done;
        if (other->offer.sameArchive(offer)) {
            if (onProgress)
                other->listeners.push_back(onProgress);
            const std::pair<QString, QString> result = co_await done;
            if (result.first.isEmpty())
                throw VelkDownloadError(result.second.toStdString());
            co_return result.first;
        }
        // Another offer's archive of the same name is coming: its file is left alone until it
        // has, then this offer's is fetched.
        co_await done;
        if (!self)
            throw VelkDownloadError("the updater has gone");
    }

    auto underway = std::make_shared<Underway>();
    underway->offer = offer;
    if (onProgress)
        underway->listeners.push_back(onProgress);
    m_underway.insert(target, underway);
    QString path;
    QString error;
    try {
        path = co_await _downloadInto(offer, target, check, underway);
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

QCoro::Task<QString> VelkDownloads::_downloadInto(VelkUpdate offer, QString target, VelkArchiveCheck check,
                                                  std::shared_ptr<Underway> underway) {
    const QString dir = QFileInfo(target).absolutePath();
    const QString name = QFileInfo(target).fileName();
    const QString partial = target + QStringLiteral(".part");

    // Earlier archives, partial downloads and logs of this app go; the script, and this archive's
    // partial file with its origin (to continue it) and its log (what its installs said) stay.
    const QString prefix = offer.app.id + QLatin1Char('-');
    const QStringList kept = {name, partial.section(QLatin1Char('/'), -1),
                              originFile(partial).section(QLatin1Char('/'), -1),
                              name + QStringLiteral(".log")};
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString file = entry.fileName();
        if (file.startsWith(prefix) && !kept.contains(file) && !file.endsWith(QStringLiteral(".ps1")))
            QFile::remove(entry.absoluteFilePath());
    }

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
        forgetPartial(partial);
        throw VelkDownloadError("archive refused: " + refusal->toStdString());
    }
    if (QFile::exists(target) && !QFile::remove(target))
        throw VelkDownloadError("the old archive cannot be replaced");
    if (!QFile::rename(partial, target))
        throw VelkDownloadError("the archive cannot be renamed");
    QFile::remove(originFile(partial));
    co_return target;
}

QCoro::Task<std::optional<QByteArray>> VelkDownloads::_fetch(VelkUpdate offer, QString partial,
                                                             std::function<void(double)> onProgress) {
    // A client of its own, closed at the end however the download ends.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> client(
        new QNetworkAccessManager, [](QNetworkAccessManager *c) { c->deleteLater(); });

    // A partial file continues only for the offer it belongs to; anything else starts over.
    qint64 resumeAt = 0;
    QByteArray validator;
    if (QFileInfo::exists(partial)) {
        if (!velkOwnedByUs(partial) && !QFile::remove(partial))
            throw VelkDownloadError("a partial download that is not ours is in the way");
        const std::optional<PartialOrigin> origin = readOrigin(partial);
        const qint64 length = QFileInfo(partial).size();
        if (origin && origin->belongsTo(offer) && length > 0 && (offer.size == 0 || length < offer.size)) {
            resumeAt = length;
            validator = origin->validator;
        }
    }

    QNetworkRequest request{QUrl(offer.address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (resumeAt > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(resumeAt) + '-');
        request.setRawHeader("If-Range", validator);
    }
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
    QFile part(partial);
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
    const bool wantDigest = !offer.sha256.trimmed().isEmpty();
    const PartialOrigin fresh = PartialOrigin::of(offer, {});
    auto startDigest = [state]() -> bool {
        try {
            state->digest = std::make_unique<VelkSha256>();
            return true;
        } catch (const std::runtime_error &) {
            state->error = QStringLiteral("archive cannot be checked"); // no crypto library
            return false;
        }
    };
    // The head is in: continue the partial file (206 from where it ends, for the same file),
    // start it over (200), or fail with the status. False when the download ends here.
    auto begin = [reply, state, &part, resumeAt, size, wantDigest, startDigest, validator, fresh]() -> bool {
        if (state->started)
            return true;
        const QVariant attribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!attribute.isValid())
            return true; // no head yet
        const int status = attribute.toInt();
        if (status >= 300 && status < 400)
            return true; // followed by the client
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray sent = reply->rawHeader("ETag").trimmed();
        if (status == 206 && resumeAt > 0 && continuesAt(*reply, resumeAt, size) &&
            (sent.isEmpty() || !validator.startsWith('"') || sent == validator)) {
            if (wantDigest) {
                // The digest covers the whole file: what an earlier try left comes first.
                if (!startDigest())
                    return false;
                QFile earlier(part.fileName());
                if (!earlier.open(QIODevice::ReadOnly) || !state->digest->add(earlier) ||
                    earlier.size() != resumeAt) {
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
            // A new file: what it belongs to is written first, so a break in it can be continued
            // by this offer alone (and not at all when the server gives no validator).
            QFile::remove(originFile(part.fileName()));
            PartialOrigin origin = fresh;
            origin.validator = validatorOf(*reply);
            if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                (!origin.validator.isEmpty() && !writeOrigin(part.fileName(), origin))) {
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
            forgetPartial(partial);
        throw VelkDownloadError(state->error.toStdString());
    }
    if ((state->expected > 0 && state->received < state->expected) || (size > 0 && state->received != size))
        throw VelkDownloadError("incomplete download");
    if (!state->digest)
        co_return std::nullopt;
    co_return state->digest->hex();
}
