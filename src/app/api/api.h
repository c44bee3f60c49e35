// The only client of the delivery service: addresses, common headers, JSON and multipart
// requests, and every reply turned into a JSON record or an ApiException.
#pragma once

#include "api_exception.h"
#include "core/json.h"

#include <chrono>
#include <optional>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One file part of an upload: the name sent with it and the file whose bytes are streamed.
struct UploadFile {
    QString filename;
    QString path;
};

using FormFields = QList<std::pair<QString, QString>>;       // in the order they are sent
using FormFiles = QList<std::pair<QString, UploadFile>>;     // field name, file
using RawHeaders = QList<std::pair<QByteArray, QByteArray>>; // name, value

class Api {
public:
    // What a caller takes as the service's answer. For every call a redirect, or a success reply
    // whose body is neither empty nor a JSON object, did not come from the service (a captive
    // Wi-Fi portal answers every request with its own page, or sends it to its login page) and is
    // a TransportError; an empty body is an empty record. `Record`: the caller reads the reply's
    // members, so an empty body is no answer either.
    enum class Expect { AnyBody, Record };

    // No bytes either way for this long ends a request as not reached.
    static constexpr std::chrono::milliseconds defaultInactivityLimit{30000};
    // The most a reply's body may hold: many times the job lists of a busy store. A larger one
    // is not read whole; it is refused as not reached.
    static constexpr qint64 maxReplyBytes = 8 * 1024 * 1024;

    // `client` lives for the whole run; `base` is the service origin without a trailing slash.
    Api(QNetworkAccessManager &client, QString base);

    const QString &base() const { return m_base; }

    // The bearer token of the signed-in partner. Only the session sets it.
    const std::optional<QString> &token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }

    // Full address of a service path; empty and absolute http(s) addresses are kept as they are.
    QString abs(const QString &path) const;

    // A request that moves no bytes either way for this long ends as not reached, so a half-open
    // connection never holds a caller (the proof queue's pass) for the rest of the run.
    std::chrono::milliseconds inactivityLimit() const { return m_inactivityLimit; }
    void setInactivityLimit(std::chrono::milliseconds limit) { m_inactivityLimit = limit; }

    QCoro::Task<Json> get(QString path, Expect expect = Expect::AnyBody);
    QCoro::Task<Json> postJson(QString path, Json body);
    // Multipart form POST; each file is streamed from disk, never read whole. `headers` are sent
    // besides the common ones (an Idempotency-Key, for one). A file that cannot be opened is an
    // UnreadableUploadFile.
    QCoro::Task<Json> upload(QString path, FormFields fields, FormFiles files, RawHeaders headers = {});

private:
    QUrl _uri(const QString &path) const;
    QNetworkRequest _request(const QString &path) const;
    static QCoro::Task<Json> _finish(QNetworkReply *reply, Expect expect = Expect::AnyBody);
    // Whether a reply is the service's own answer (see Expect).
    static bool _fromService(int status, const QByteArray &body, Expect expect);
    static Json _decode(int status, const QByteArray &body);

    QNetworkAccessManager &m_client;
    QString m_base;
    std::optional<QString> m_token;
    std::chrono::milliseconds m_inactivityLimit = defaultInactivityLimit;
};
