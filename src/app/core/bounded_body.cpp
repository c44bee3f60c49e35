#include "bounded_body.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <utility>

namespace {
constexpr qint64 kPiece = 256 * 1024;
} // namespace

struct BoundedBody::State {
    QNetworkReply *reply = nullptr;
    qint64 maxBytes = 0;
    Sink sink;
    QByteArray kept;
    qint64 received = 0;
    bool exceeded = false;
    bool sinkFailed = false;
    bool stopped = false;

    // Aborted from the event loop, not inside the reply's own signal, which goes on after it.
    void stop() {
        stopped = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    void drain() {
        while (!stopped && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kPiece);
            if (piece.isEmpty())
                return;
            received += piece.size();
            if (received > maxBytes) {
                exceeded = true;
                stop();
            } else if (sink && !sink(piece)) {
                sinkFailed = true;
                stop();
            } else if (!sink) {
                kept += piece;
            }
        }
    }
};

BoundedBody::BoundedBody(QNetworkReply &reply, qint64 maxBytes, Sink sink)
    : m_state(std::make_shared<State>()) {
    m_state->reply = &reply;
    m_state->maxBytes = maxBytes;
    m_state->sink = std::move(sink);
    reply.setReadBufferSize(kPiece);
    const std::shared_ptr<State> state = m_state;
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [state] {
        const QVariant announced = state->reply->header(QNetworkRequest::ContentLengthHeader);
        if (!state->stopped && announced.isValid() && announced.toLongLong() > state->maxBytes) {
            state->exceeded = true;
            state->stop();
        }
    });
    QObject::connect(&reply, &QNetworkReply::readyRead, &reply, [state] { state->drain(); });
}

QByteArray BoundedBody::take() {
    m_state->drain();
    return std::exchange(m_state->kept, QByteArray());
}

bool BoundedBody::exceeded() const {
    return m_state->exceeded;
}

bool BoundedBody::sinkFailed() const {
    return m_state->sinkFailed;
}

qint64 BoundedBody::received() const {
    return m_state->received;
}
