// A network reply's body read as it comes, with a size ceiling. Every reply from outside is
// bounded as well as timed: one that announces more than its ceiling, or brings more, is aborted
// and told apart from the other ends of a request (a time limit, a dropped connection). The
// reply's own buffer stays small, so no more than the ceiling is ever held, or, with a sink
// (a file being written), no more than one piece.
#pragma once

#include <functional>
#include <memory>
#include <QByteArray>

class QNetworkReply;

class BoundedBody {
public:
    // Takes each piece as it comes; false stops the transfer (a write failed).
    using Sink = std::function<bool(const QByteArray &piece)>;

    // Watches `reply` from now on: made right after the request, before the wait for it.
    // Without a sink the pieces are kept for `take`.
    BoundedBody(QNetworkReply &reply, qint64 maxBytes, Sink sink = {});

    // Once the reply has finished: reads what is left and gives the body kept (empty with a sink).
    QByteArray take();
    // The reply announced or brought more than the ceiling.
    bool exceeded() const;
    // The sink refused a piece.
    bool sinkFailed() const;
    qint64 received() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
