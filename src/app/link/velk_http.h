// The link subsystem's one way to the maker's shared services: a GET or a JSON POST straight to
// the run's HTTP client on the service origin (no service client, no sign-in token), with a limit
// on the whole request, and the strict UTF-8 reading that every shared document goes through.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

class Clock;
class QNetworkAccessManager;

// The service's answer: any status, with the whole body.
struct VelkReply {
    int status = 0;
    QByteArray body;
};

// No answer: no network, a refused or dropped connection, TLS, a reply cut short, or the time
// limit (`timedOut`).
class VelkRequestError : public std::runtime_error {
public:
    VelkRequestError(const std::string &what, bool timedOut) : std::runtime_error(what), timedOut(timedOut) {}
    bool timedOut;
};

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
    // there is no answer within `limit` (counted over the whole request, not only while idle).
    QCoro::Task<VelkReply> get(QUrl url, std::chrono::milliseconds limit);
    // Sends `json` as the body of a POST with the content type "application/json"; otherwise as
    // `get`: any status is an answer, no answer within `limit` throws VelkRequestError.
    QCoro::Task<VelkReply> post(QUrl url, QByteArray json, std::chrono::milliseconds limit);

private:
    // One exchange, GET when `body` is nothing, else a JSON POST of it.
    QCoro::Task<VelkReply> _exchange(QUrl url, std::optional<QByteArray> body,
                                     std::chrono::milliseconds limit);

    QNetworkAccessManager &m_client;
    QString m_origin;
    const Clock &m_clock;
};

// The bytes read as UTF-8, or nothing when they are not valid UTF-8 (an invalid sequence, an
// overlong form, a surrogate). A byte-order mark at the start is kept as a character, so the text
// written back is the same bytes.
std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes);
