#include "pod_queue.h"

#include "core/detach.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr auto kSendEvery = 20s;

// The path an entry names for its photo, when it names one.
QString photoOf(const Json &entry) {
    const Json *value = member(entry, "photo");
    return value && value->is_string() ? fromStd(value->get<std::string>()) : QString();
}

std::string dumped(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The queue's own photo copies: "pod_", the uid (microseconds, "-", order id) and ".jpg".
const QRegularExpression &copyName() {
    static const QRegularExpression name(QStringLiteral("^pod_[0-9]+--?[0-9]+\\.jpg$"));
    return name;
}

} // namespace

PodQueue::PodQueue(Prefs &prefs, Clock &clock, Folders &folders, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_clock(clock), m_folders(folders) {}

PodQueue::~PodQueue() = default;

QCoro::Task<> PodQueue::load(QString scope) {
    m_scope = std::move(scope);
    m_items.clear();
    try {
        if (const auto stored = m_prefs.getString(QStringLiteral("delivery.pod.") + m_scope)) {
            const QByteArray utf8 = stored->toUtf8();
            Json list = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
            // All records or nothing: a mixed or broken list is not this queue.
            if (list.is_array() &&
                std::all_of(list.begin(), list.end(), [](const Json &e) { return e.is_object(); })) {
                m_items.reserve(qsizetype(list.size()));
                for (Json &entry : list)
                    m_items.append(std::move(entry));
            }
        }
    } catch (const std::exception &e) {
        qCInfo(lcData) << "stored proofs not read:" << e.what();
    }
    Q_EMIT changed();
    co_return;
}

QString PodQueue::_copyPhoto(const QString &uid, const QString &source) {
    const QString target = m_folders.appSupport() + QStringLiteral("/pod_") + uid + QStringLiteral(".jpg");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // Written aside and renamed into place when whole and synced to disk (QSaveFile::commit), so
    // the name only ever holds a complete photo.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            out.cancelWriting();
            break;
        }
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            break; // the write error cancels the commit
    }
    if (!out.commit()) {
        qCInfo(lcData) << "photo not copied:" << out.errorString();
        return {};
    }
    return target;
}

QCoro::Task<> PodQueue::add(LocationFix at, qint64 oid, QString orderNo, QString otp,
                            std::optional<UploadFile> photo) {
    const QString uid = QString::number(m_clock.microsSinceEpoch()) + QLatin1Char('-') + QString::number(oid);
    Json photoPath = nullptr;
    if (photo) {
        QString copy;
        try {
            copy = _copyPhoto(uid, photo->path);
        } catch (const std::exception &e) {
            qCInfo(lcData) << "photo not copied:" << e.what();
        }
        photoPath = toStd(copy.isEmpty() ? photo->path : copy);
    }

    // The new proof replaces every older one of the order, waiting or refused.
    QStringList replacedPhotos;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (asInteger(member(*it, "oid")) == oid) {
            replacedPhotos << photoOf(*it);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }

    Json entry = Json::object();
    entry["uid"] = toStd(uid);
    entry["oid"] = oid;
    entry["order_no"] = toStd(orderNo);
    entry["otp"] = toStd(otp);
    entry["lat"] = at.present ? Json(at.lat) : Json(nullptr);
    entry["lng"] = at.present ? Json(at.lng) : Json(nullptr);
    entry["photo"] = std::move(photoPath);
    entry["made_at"] = toStd(m_clock.nowUtc().toString(Qt::ISODateWithMs));
    entry["error"] = nullptr;
    const QString newPhoto = photoOf(entry);
    m_items.append(std::move(entry));

    // Old copies go only after the device no longer names them; should the process end in
    // between, a stray file is left, never a queued proof without its photo.
    if (_save()) {
        for (const QString &old : std::as_const(replacedPhotos)) {
            if (old != newPhoto)
                _drop(old);
        }
    }
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> PodQueue::remove(QString uid) {
    std::optional<QString> photo;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (text(*it, "uid") == uid) {
            if (!photo)
                photo = photoOf(*it);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    if (_save() && photo)
        _drop(*photo);
    Q_EMIT changed();
    co_return;
}

std::optional<Json> PodQueue::forOrder(qint64 oid) const {
    for (const Json &entry : m_items) {
        if (asInteger(member(entry, "oid")) == oid)
            return entry;
    }
    return std::nullopt;
}

int PodQueue::waiting() const {
    return int(
        std::count_if(m_items.cbegin(), m_items.cend(), [](const Json &e) { return !present(e, "error"); }));
}

QCoro::Task<QList<qint64>> PodQueue::sendAll(Api &api) {
    if (m_busy)
        co_return QList<qint64>{};
    m_busy = true;
    Q_EMIT changed(); // the queue button shows that a pass is under way
    const QPointer<PodQueue> self(this);
    const QString scope = m_scope;
    const std::optional<QString> token = api.token();
    QList<qint64> sent;
    std::exception_ptr unexpected;
    try {
        // Entries added during the pass wait for the next one.
        const QList<Json> snapshot = m_items;
        for (const Json &entry : snapshot) {
            if (present(entry, "error"))
                continue;
            const QString uid = text(entry, "uid");
            const auto oid = asInteger(member(entry, "oid"));
            if (!oid) {
                qCInfo(lcData) << "a queued proof without an order id is not sent";
                continue;
            }
            FormFiles files;
            if (const QString photo = photoOf(entry); !photo.isEmpty() && QFileInfo::exists(photo))
                files.append({QStringLiteral("photo"), UploadFile{QStringLiteral("door.jpg"), photo}});
            FormFields fields;
            fields.append({QStringLiteral("otp"), text(entry, "otp")});
            for (const char *name : {"lat", "lng"}) {
                if (present(entry, name))
                    fields.append({QLatin1String(name), text(entry, name)});
            }
            // The service answers a repeat of the same proof with its first result.
            RawHeaders headers{{QByteArrayLiteral("Idempotency-Key"), uid.toUtf8()}};
            const QString path = QStringLiteral("/api/v1/delivery/jobs/%1/deliver").arg(*oid);

            // Another partner signed in since the pass began: their token never carries this
            // partner's proofs.
            if (api.token() != token)
                break;

            enum class Outcome { Sent, Refused, Kept, Stop } outcome = Outcome::Stop;
            QString message;
            std::optional<QString> code;
            try {
                co_await api.upload(path, std::move(fields), std::move(files), std::move(headers));
                outcome = Outcome::Sent;
            } catch (const ApiException &e) {
                // A token refused, or the service failing for now (a server error, a time-out of
                // its own, too many requests), is not the store refusing the proof: it waits and
                // goes again, with the same key, as when there is no signal.
                if (!_failingForNow(e.status)) {
                    outcome = Outcome::Refused;
                    message = e.message;
                    code = e.code;
                }
            } catch (const UnreadableUploadFile &e) {
                // This proof's photo cannot be read now; it waits, and the proofs behind it go on.
                qCInfo(lcData) << "proof kept, its photo is unreadable:" << e.what();
                outcome = Outcome::Kept;
            } catch (const std::exception &e) {
                qCInfo(lcData) << "proof not sent:" << e.what();
            }
            if (!self)
                co_return sent;
            // No answer, or another partner's queue loaded meanwhile: the rest waits.
            if (outcome == Outcome::Stop || m_scope != scope)
                break;
            if (outcome == Outcome::Kept)
                continue;
            if (outcome == Outcome::Sent) {
                QString photo;
                bool first = true;
                for (auto it = m_items.begin(); it != m_items.end();) {
                    if (text(*it, "uid") == uid) {
                        if (std::exchange(first, false))
                            photo = photoOf(*it);
                        it = m_items.erase(it);
                    } else {
                        ++it;
                    }
                }
                sent.append(*oid);
                // The copy goes once the device no longer names it (see add).
                if (_save() && !photo.isEmpty())
                    _drop(photo);
            } else {
                for (Json &item : m_items) {
                    if (text(item, "uid") == uid) {
                        item["error"] = toStd(message);
                        item["code"] = code ? Json(toStd(*code)) : Json(nullptr);
                    }
                }
                _save();
            }
            Q_EMIT changed();
            if (outcome == Outcome::Refused)
                Q_EMIT refused(*oid);
        }
    } catch (...) {
        unexpected = std::current_exception();
    }
    m_busy = false;
    _save();
    Q_EMIT changed();
    if (unexpected)
        std::rethrow_exception(unexpected);
    co_return sent;
}

bool PodQueue::_failingForNow(int status) {
    return status == 401 || status == 408 || status == 429 || status >= 500;
}

QCoro::Task<> PodQueue::_autoPass(Api &api, OnSent onSent) {
    const QList<qint64> sent = co_await sendAll(api);
    if (!sent.isEmpty() && onSent)
        onSent(sent);
}

void PodQueue::startAuto(Api &api, OnSent onSent) {
    stopAuto();
    // Sends for the partner signed in now; under another sign-in a tick does nothing.
    const std::optional<QString> token = api.token();
    m_timer = m_clock.repeat(kSendEvery, [this, &api, onSent, token] {
        if (waiting() > 0 && api.token() == token)
            startDetached(_autoPass(api, onSent), "proof sending");
    });
}

void PodQueue::stopAuto() {
    m_timer.reset();
}

bool PodQueue::_save() {
    Json list = Json::array();
    for (const Json &entry : std::as_const(m_items))
        list.push_back(entry);
    try {
        m_prefs.setString(QStringLiteral("delivery.pod.") + m_scope, fromStd(dumped(list)));
        return true;
    } catch (const std::exception &e) {
        qCInfo(lcData) << "proofs kept in memory only:" << e.what();
        return false;
    }
}

bool PodQueue::_isOwnCopy(const QString &path) {
    // A stored queue is outside input: only a file named like a copy, directly inside the
    // application-support folder (links resolved), is ever deleted.
    const QFileInfo file(path);
    if (!file.isAbsolute() || !copyName().match(file.fileName()).hasMatch())
        return false;
    const QString folder = QFileInfo(m_folders.appSupport()).canonicalFilePath();
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && parent == folder;
}

void PodQueue::_drop(const QString &path) {
    if (path.isEmpty())
        return;
    try {
        if (!QFileInfo::exists(path) || !_isOwnCopy(path)) {
            if (QFileInfo::exists(path))
                qCInfo(lcData) << "not deleting a file that is not a queued photo copy";
            return;
        }
        QFile::remove(path);
    } catch (const std::exception &) {
        // No application-support folder: nothing of ours to delete.
    }
}
