// The link subsystem's one way to the maker's shared services: a GET or a JSON POST straight to
// the run's HTTP client on the service origin (no service client, no sign-in token), with a limit
// on the whole request and a ceiling on the size of its reply (a file's streamed to where it is
// written), and the strict UTF-8 reading that every shared document goes through.
#pragma once

#include "core/bounded_body.h"

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <stdexcept>
#include <utility>

class Clock;
class QNetworkAccessManager;

// The service's answer: any status, with the whole body.
struct VelkReply {
    int status = 0;
    QByteArray body;
};

// No answer: no network, a refused or dropped connection, TLS, a reply cut short, the time
// limit (`timedOut`), or a reply larger than its ceiling (`tooLarge`).
class VelkRequestError : public std::runtime_error {
public:
    VelkRequestError(const std::string &what, bool timedOut, bool tooLarge = false)
        : std::runtime_error(what), timedOut(timedOut), tooLarge(tooLarge) {}
    bool timedOut;
    bool tooLarge;
};

// The most each kind of reply of the shared services may hold, far above what they publish; a
// larger one is refused like a broken one and changes nothing saved.
namespace VelkCeiling {
constexpr qint64 registry = 4 * 1024 * 1024;
constexpr qint64 manifest = 2 * 1024 * 1024;
constexpr qint64 contentFile = 16 * 1024 * 1024; // and never more than the manifest's `bytes`
constexpr qint64 helpTopics = 4 * 1024 * 1024;
constexpr qint64 helpReply = 1024 * 1024; // an answer or a ticket
constexpr qint64 placements = 4 * 1024 * 1024;
constexpr qint64 profile = 256 * 1024; // the shared profile file on the device
} // namespace VelkCeiling

class VelkHttp {
public:
    // `client` and `clock` live for the whole run; `origin` has no trailing slash. The client
    // carries the run's TLS trust (the default configuration, with the build's extra CA).
    VelkHttp(QNetworkAccessManager &client, QString origin, const Clock &clock);

    const QString &origin() const { return m_origin; }

    // The address of a path on the service origin.
    QUrl url(const QString &path) const;
    // The same with query parameters in the order given, each name and value encoded as a query
    // component, so that "&", "=", "+", "#" or a space inside a value stays inside it.
    QUrl url(const QString &path, const QList<std::pair<QString, QString>> &query) const;
    // The same with the query `t` set to the whole minutes since 1970-01-01 00:00 UTC, so that no
    // cache on the way answers for longer than a minute.
    QUrl freshUrl(const QString &path) const;

    // Sends a GET and gives the answer once the whole body is in. Throws VelkRequestError when
    // there is no answer within `limit` (counted over the whole request, not only while idle),
    // or when the body is larger than `maxBytes`.
    QCoro::Task<VelkReply> get(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes);
    // Sends `json` as the body of a POST with the content type "application/json"; otherwise as
    // `get`: any status is an answer, no answer within `limit` throws VelkRequestError.
    QCoro::Task<VelkReply> post(QUrl url, QByteArray json, std::chrono::milliseconds limit, qint64 maxBytes);
    // Sends a GET and hands the body of a 200, piece by piece as it comes, to `sink` (a file
    // being written), so it is never held whole; gives the status. Throws as `get`, and when the
    // sink refuses a piece.
    QCoro::Task<int> download(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes,
                              BoundedBody::Sink sink);

private:
    // One exchange, GET when `body` is nothing, else a JSON POST of it; the answer's body goes to
    // `sink` when there is one.
    QCoro::Task<VelkReply> _exchange(QUrl url, std::optional<QByteArray> body,
                                     std::chrono::milliseconds limit, qint64 maxBytes,
                                     BoundedBody::Sink sink = {});

    QNetworkAccessManager &m_client;
    QString m_origin;
    const Clock &m_clock;
};

// The bytes read as UTF-8, or nothing when they are not valid UTF-8 (an invalid sequence, an
// overlong form, a surrogate). A byte-order mark at the start is kept as a character, so the text
// written back is the same bytes.
std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes);
