#include "fuzz_network.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QIODevice>

namespace {

int alive = 0;

// The error the HTTP client sets beside a status of 400 or more.
QNetworkReply::NetworkError errorOfStatus(int status) {
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    if (status >= 400 && status < 500)
        return QNetworkReply::UnknownContentError;
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    return QNetworkReply::NoError;
}

// A reply that hands its answer over from the event loop, the way the HTTP client does: the
// head (metaDataChanged), the body (readyRead), then finished.
class FuzzReply final : public QNetworkReply {
public:
    FuzzReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, const FuzzAnswer &answer,
              QObject *parent)
        : QNetworkReply(parent), m_answer(answer) {
        ++alive;
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        if (m_answer.status) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, *m_answer.status);
            for (const auto &[name, value] : m_answer.headers)
                setRawHeader(name, value);
        } else {
            m_answer.body.clear();
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(this, &FuzzReply::deliver, Qt::QueuedConnection);
    }
    ~FuzzReply() override { --alive; }

    void abort() override {
        if (isFinished())
            return;
        m_answer.body.clear();
        m_read = 0;
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        end();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return qint64(m_delivered - m_read) + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 most) override {
        const qint64 count = std::min(most, qint64(m_delivered - m_read));
        if (count <= 0)
            return isFinished() ? -1 : 0;
        std::memcpy(data, m_answer.body.constData() + m_read, size_t(count));
        m_read += qsizetype(count);
        return count;
    }

private:
    void deliver() {
        if (isFinished())
            return;
        if (!m_answer.status) {
            setError(RemoteHostClosedError, QStringLiteral("Connection closed"));
            end();
            return;
        }
        Q_EMIT metaDataChanged();
        if (isFinished())
            return;
        m_delivered = m_answer.body.size();
        if (m_delivered > 0)
            Q_EMIT readyRead();
        if (isFinished())
            return;
        Q_EMIT downloadProgress(m_delivered, m_delivered);
        if (isFinished())
            return;
        const NetworkError error =
            m_answer.error != NoError ? m_answer.error : errorOfStatus(*m_answer.status);
        if (error != NoError)
            setError(error, QStringLiteral("Error %1").arg(int(error)));
        end();
    }
    void end() {
        setFinished(true);
        if (error() != NoError)
            Q_EMIT errorOccurred(error());
        Q_EMIT finished();
    }

    FuzzAnswer m_answer;
    qsizetype m_delivered = 0; // the body is handed over whole, with readyRead
    qsizetype m_read = 0;
};

} // namespace

FuzzAnswer FuzzAnswer::notFound() {
    FuzzAnswer answer;
    answer.status = 404;
    return answer;
}

FuzzParts::FuzzParts(const QByteArray &input) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf("\n--\n", from);
        if (at < 0) {
            m_parts << input.mid(from);
            return;
        }
        m_parts << input.mid(from, at - from);
        from = at + 4;
    }
}

FuzzAnswer fuzzReply(const QByteArray &part) {
    FuzzAnswer answer;
    if (part.size() >= 4 && part[3] == '\n' && std::isdigit(uchar(part[0])) && std::isdigit(uchar(part[1])) &&
        std::isdigit(uchar(part[2]))) {
        answer.status = part.left(3).toInt();
        answer.body = part.mid(4);
    } else {
        answer.body = part;
    }
    return answer;
}

FuzzAnswer fuzzExchange(const QByteArray &input) {
    FuzzAnswer answer;
    qsizetype lineEnd = input.indexOf('\n');
    const QByteArray first = input.left(lineEnd < 0 ? input.size() : lineEnd).trimmed();
    const QList<QByteArray> words = first.split(' ');
    bool ok = false;
    const int status = words.value(0).toInt(&ok);
    answer.status = ok ? std::optional<int>(status) : std::nullopt;
    if (words.size() > 1) {
        // The errors the HTTP client knows, chosen by number.
        static const QNetworkReply::NetworkError errors[] = {
            QNetworkReply::NoError,
            QNetworkReply::ConnectionRefusedError,
            QNetworkReply::RemoteHostClosedError,
            QNetworkReply::HostNotFoundError,
            QNetworkReply::TimeoutError,
            QNetworkReply::OperationCanceledError,
            QNetworkReply::SslHandshakeFailedError,
            QNetworkReply::TemporaryNetworkFailureError,
            QNetworkReply::NetworkSessionFailedError,
            QNetworkReply::BackgroundRequestNotAllowedError,
            QNetworkReply::TooManyRedirectsError,
            QNetworkReply::InsecureRedirectError,
            QNetworkReply::UnknownNetworkError,
            QNetworkReply::ProxyConnectionRefusedError,
            QNetworkReply::ProxyConnectionClosedError,
            QNetworkReply::ProxyNotFoundError,
            QNetworkReply::ProxyTimeoutError,
            QNetworkReply::ProxyAuthenticationRequiredError,
            QNetworkReply::UnknownProxyError,
            QNetworkReply::ContentAccessDenied,
            QNetworkReply::ContentOperationNotPermittedError,
            QNetworkReply::ContentNotFoundError,
            QNetworkReply::AuthenticationRequiredError,
            QNetworkReply::ContentReSendError,
            QNetworkReply::ContentConflictError,
            QNetworkReply::ContentGoneError,
            QNetworkReply::UnknownContentError,
            QNetworkReply::ProtocolUnknownError,
            QNetworkReply::ProtocolInvalidOperationError,
            QNetworkReply::ProtocolFailure,
            QNetworkReply::InternalServerError,
            QNetworkReply::OperationNotImplementedError,
            QNetworkReply::ServiceUnavailableError,
            QNetworkReply::UnknownServerError,
        };
        const uint error = words[1].toUInt(&ok);
        if (ok)
            answer.error = errors[error % std::size(errors)];
    }
    qsizetype from = lineEnd < 0 ? input.size() : lineEnd + 1;
    while (from < input.size()) {
        lineEnd = input.indexOf('\n', from);
        const qsizetype end = lineEnd < 0 ? input.size() : lineEnd;
        const QByteArray line = input.mid(from, end - from);
        from = end + 1;
        if (line.trimmed().isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    answer.body = from < input.size() ? input.mid(from) : QByteArray();
    return answer;
}

void FuzzNetwork::reset() {
    m_byPath.clear();
    others.clear();
    asked.clear();
    onRequest = nullptr;
}

int FuzzNetwork::repliesAlive() {
    return alive;
}

QNetworkReply *FuzzNetwork::createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) {
    const QByteArray body = outgoing ? outgoing->readAll() : QByteArray();
    const QString path = request.url().path();
    asked << path;
    if (onRequest)
        onRequest(request, body);
    FuzzAnswer answer = FuzzAnswer::notFound();
    if (const auto found = m_byPath.constFind(path); found != m_byPath.cend())
        answer = *found;
    else if (!others.isEmpty())
        answer = others.takeFirst();
    return new FuzzReply(op, request, answer, this);
}

namespace {

[[noreturn]] void hung(const char *what) {
    std::fprintf(stderr, "fuzz: %s (%d replies left)\n", what, alive);
    std::abort();
}

} // namespace

void settle(const bool &done) {
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        if (deadline.hasExpired())
            hung("an operation never ended");
    }
    settle();
}

void settle() {
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        if (!worked && alive == 0)
            return;
        if (deadline.hasExpired())
            hung("work of an input never ended");
    }
}
