#include "api.h"

#include "core/bounded_body.h"
#include "core/first_frame.h"
#include "core/log.h"

#include <memory>
#include <QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// The service answered when a status line arrived and the exchange was not broken off: the
// error codes of HTTP statuses (content, protocol operation, server) still carry a whole reply.
bool answeredByService(const QNetworkReply &reply) {
    const auto error = reply.error();
    const bool brokenOff = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                           error == QNetworkReply::ProtocolFailure;
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !brokenOff;
}

// form-data names are quoted; a quote or line break inside one would end the header early.
QByteArray quoted(const QString &name) {
    QByteArray utf8 = name.toUtf8();
    utf8.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + utf8 + '"';
}

} // namespace

Api::Api(QNetworkAccessManager &client, QString base) : m_client(client), m_base(std::move(base)) {}

QString Api::abs(const QString &path) const {
    if (path.isEmpty() || path.startsWith(QLatin1String("http://")) ||
        path.startsWith(QLatin1String("https://")))
        return path;
    if (path.startsWith(QLatin1Char('/')))
        return m_base + path;
    return m_base + QLatin1Char('/') + path;
}

QUrl Api::_uri(const QString &path) const {
    QUrl url(abs(path));
    // Parameters without a value are dropped; when none has a value the address stays as it is.
    QStringList kept;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        if (!value.isEmpty())
            kept << key + QLatin1Char('=') + value;
    }
    if (!kept.isEmpty())
        url.setQuery(kept.join(QLatin1Char('&')));
    return url;
}

QNetworkRequest Api::_request(const QString &path) const {
    QNetworkRequest request(_uri(path));
    // A redirect is never followed: the service itself sends none, so it is somebody on the way
    // (a Wi-Fi portal sending every request to its login page), and followed it would hand over
    // the target's page as if it were the service's answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(m_inactivityLimit.count()));
    // The common headers, made fresh for each request.
    request.setRawHeader("Accept", "application/json");
    if (m_token)
        request.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    return request;
}

QCoro::Task<Json> Api::get(QString path, Expect expect) {
    co_await requestsMayStart();
    QNetworkReply *reply = m_client.get(_request(path));
    co_return co_await _finish(reply, expect);
}

QCoro::Task<Json> Api::postJson(QString path, Json body) {
    co_await requestsMayStart();
    QNetworkRequest request = _request(path);
    request.setRawHeader("Content-Type", "application/json");
    const std::string text = body.dump();
    QNetworkReply *reply = m_client.post(request, QByteArray::fromStdString(text));
    co_return co_await _finish(reply);
}

QCoro::Task<Json> Api::upload(QString path, FormFields fields, FormFiles files, RawHeaders headers) {
    co_await requestsMayStart();
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(name));
        part.setBody(value.toUtf8());
        form->append(part);
    }
    for (const auto &[name, file] : files) {
        auto device = new QFile(file.path, form.get());
        if (!device->open(QIODevice::ReadOnly))
            throw UnreadableUploadFile("cannot read the upload file: " + device->errorString().toStdString());
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quoted(name) + "; filename=" + quoted(file.filename));
        part.setRawHeader("Content-Type", "application/octet-stream");
        part.setBodyDevice(device); // streamed: the multipart device reads the file as it sends
        form->append(part);
    }
    QNetworkRequest request = _request(path);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_client.post(request, form.get());
    form.release()->setParent(reply);
    co_return co_await _finish(reply);
}

QCoro::Task<Json> Api::_finish(QNetworkReply *reply, Expect expect) {
    // Replies are released with deleteLater(): the awaiter resumes inside finished().
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    BoundedBody reading(*reply, maxReplyBytes);
    co_await reply;
    const QByteArray body = reading.take();
    // Larger than any reply of the service: somebody on the way, or a broken one.
    if (reading.exceeded()) {
        qCInfo(lcApi) << "a reply from" << reply->url().path() << "larger than" << maxReplyBytes << "bytes";
        throw TransportError("the reply is larger than any of the service's");
    }
    if (!answeredByService(*reply)) {
        qCInfo(lcApi) << "no answer from" << reply->url().path() << reply->error();
        throw TransportError(reply->errorString().toStdString());
    }
    // Qt can end a reply whose connection closed early without an error; a body shorter than the
    // length the service announced is a cut connection, not an answer. (A compressed reply is
    // unpacked, so its announced length says nothing about the body here.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && !reply->hasRawHeader("Content-Encoding") &&
        body.size() < announced.toLongLong()) {
        qCInfo(lcApi) << "reply cut short from" << reply->url().path();
        throw TransportError("the reply was cut short");
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!_fromService(status, body, expect)) {
        qCInfo(lcApi) << "a reply from" << reply->url().path() << "that is not the service's:" << status;
        throw TransportError("the reply is not the service's");
    }
    co_return _decode(status, body);
}

bool Api::_fromService(int status, const QByteArray &body, Expect expect) {
    // A success of the service is its record, or nothing at all (a 204); a refusal is read
    // whatever its body, as a proxy's 502 page still says the service failed.
    if (status >= 400)
        return true;
    if (status >= 300)
        return false;
    if (body.isEmpty())
        return expect == Expect::AnyBody;
    return parseObject(body).has_value();
}

Json Api::_decode(int status, const QByteArray &body) {
    // A refusal whose body is not a JSON object is read as an empty record.
    Json record = parseObject(body).value_or(Json::object());
    if (status < 400)
        return record;
    std::optional<QString> message;
    for (const char *name : {"error", "detail"}) {
        if (const Json *value = member(record, name); value && !value->is_null()) {
            message = textForm(*value);
            break;
        }
    }
    if (!message)
        message = QStringLiteral("Something went wrong (%1).").arg(status);
    const Json *code = member(record, "code");
    throw ApiException(status, *message, code ? textForm(*code) : std::nullopt);
}
