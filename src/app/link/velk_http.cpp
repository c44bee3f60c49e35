#include "velk_http.h"

#include "core/first_frame.h"
#include "core/log.h"
#include "platform/clock.h"

#include <memory>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The exchange was broken off before a whole answer: a network or proxy failure, or a broken
// protocol. Errors that only stand for an HTTP status still come with a whole reply.
bool brokenOff(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

VelkHttp::VelkHttp(QNetworkAccessManager &client, QString origin, const Clock &clock)
    : m_client(client), m_origin(std::move(origin)), m_clock(clock) {}

QUrl VelkHttp::url(const QString &path) const {
    return QUrl(m_origin + path);
}

QUrl VelkHttp::url(const QString &path, const QList<std::pair<QString, QString>> &query) const {
    QUrl address = url(path);
    QByteArray encoded;
    for (const auto &[name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    address.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return address;
}

QUrl VelkHttp::freshUrl(const QString &path) const {
    QUrl address = url(path);
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("t"), QString::number(m_clock.nowUtc().toSecsSinceEpoch() / 60));
    address.setQuery(query);
    return address;
}

QCoro::Task<VelkReply> VelkHttp::get(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes) {
    return _exchange(std::move(url), std::nullopt, limit, maxBytes);
}

QCoro::Task<VelkReply> VelkHttp::post(QUrl url, QByteArray json, std::chrono::milliseconds limit,
                                      qint64 maxBytes) {
    return _exchange(std::move(url), std::move(json), limit, maxBytes);
}

QCoro::Task<int> VelkHttp::download(QUrl url, std::chrono::milliseconds limit, qint64 maxBytes,
                                    BoundedBody::Sink sink) {
    const VelkReply reply =
        co_await _exchange(std::move(url), std::nullopt, limit, maxBytes, std::move(sink));
    co_return reply.status;
}

QCoro::Task<VelkReply> VelkHttp::_exchange(QUrl url, std::optional<QByteArray> body,
                                           std::chrono::milliseconds limit, qint64 maxBytes,
                                           BoundedBody::Sink sink) {
    co_await requestsMayStart();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = m_client.post(request, *body);
    } else {
        reply = m_client.get(request);
    }
    // Replies are released with deleteLater(): the awaiter resumes inside finished(), which may
    // itself run inside the limit's timeout, so nothing here is deleted on the spot.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // Qt's transfer timeout only counts idle time; the whole request gets a timer of its own.
    // Which limit fired is recorded before the abort, as every abort ends the same way.
    auto timedOut = std::make_shared<bool>(false);
    auto *limiter = new QTimer(reply);
    limiter->setSingleShot(true);
    QObject::connect(limiter, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    limiter->start(limit);
    // Only a 200's body is a file's: another answer's goes nowhere, though it counts all the same.
    BoundedBody::Sink toSink;
    if (sink)
        toSink = [reply, sink](const QByteArray &piece) {
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 || sink(piece);
        };
    BoundedBody reading(*reply, maxBytes, std::move(toSink));
    co_await reply;
    limiter->stop();
    const QByteArray kept = reading.take();

    if (*timedOut) {
        qCInfo(lcLink) << "no answer in time from" << url.path();
        throw VelkRequestError("no answer within the time limit", true);
    }
    if (reading.exceeded()) {
        qCInfo(lcLink) << "a reply from" << url.path() << "larger than" << maxBytes << "bytes";
        throw VelkRequestError("the reply is larger than its ceiling", false, true);
    }
    if (reading.sinkFailed())
        throw VelkRequestError("the reply could not be written", false);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || brokenOff(reply->error())) {
        qCInfo(lcLink) << "no answer from" << url.path() << reply->error();
        throw VelkRequestError(reply->errorString().toStdString(), false);
    }
    VelkReply answer{status.toInt(), kept};
    // A body shorter than the length announced is a cut connection, not an answer. (A compressed
    // reply is unpacked, so its announced length says nothing about the body here.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && !reply->hasRawHeader("Content-Encoding") &&
        reading.received() < announced.toLongLong()) {
        qCInfo(lcLink) << "reply cut short from" << url.path();
        throw VelkRequestError("the reply was cut short", false);
    }
    co_return answer;
}

std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
