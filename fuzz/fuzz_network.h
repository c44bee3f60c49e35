// A network that never leaves the process, for the fuzz targets: every request is answered with
// what the target set up for its path (status, headers, body), handed over as the HTTP client
// hands over a reply, through the event loop. Also how a target's input carries its replies.
#pragma once

#include "support/await.h"

#include <exception>
#include <functional>
#include <optional>
#include <QByteArray>
#include <QByteArrayList>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QStringList>
#include <utility>

// One reply as the service could send it. No status: the exchange broke off before a status
// line (a dropped connection).
struct FuzzAnswer {
    std::optional<int> status = 200;
    // An error beside the status (0: the one the HTTP client gives for that status).
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static FuzzAnswer notFound();
};

// The parts of one input, split at every line "--" ("\n--\n"); missing parts are empty.
class FuzzParts {
public:
    explicit FuzzParts(const QByteArray &input);
    QByteArray operator[](qsizetype at) const { return m_parts.value(at); }
    qsizetype size() const { return m_parts.size(); }

private:
    QByteArrayList m_parts;
};

// A reply part: a first line of three digits is its status ("429\n{…}"), else the status is 200.
FuzzAnswer fuzzReply(const QByteArray &part);
// A whole exchange as text: "STATUS [ERROR]" on the first line (no number: no status line; ERROR
// picks one of the HTTP client's errors by number), then header lines "Name: value" up to an empty
// line, then the body.
FuzzAnswer fuzzExchange(const QByteArray &input);

class FuzzNetwork : public QNetworkAccessManager {
public:
    // Every request of this path (the URL's path, without the query) gets this answer.
    void answer(const QString &path, FuzzAnswer answer) { m_byPath.insert(path, std::move(answer)); }
    // Requests of other paths get these answers in turn, then 404.
    QList<FuzzAnswer> others;
    // Paths asked for, in order.
    QStringList asked;
    // Called with each request before it is answered.
    std::function<void(const QNetworkRequest &, const QByteArray &body)> onRequest;

    void reset();

    // Replies made and not yet deleted, over all networks.
    static int repliesAlive();

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) override;

private:
    QHash<QString, FuzzAnswer> m_byPath;
};

// Runs the event loop until `done`, and then until no reply is left and nothing is posted, so the
// work an input started (awaited or not) has ended before the next input. Aborts when an
// operation never ends: a hang is a finding too.
void settle(const bool &done);
void settle();

// Runs a task to its end, and everything it started (see settle), and gives its value; what the
// task throws is thrown again here.
template <typename T> T fuzzAwait(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    testing::detail::drive(std::move(task), &result, &error, &done);
    settle(done);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void fuzzAwait(QCoro::Task<> task) {
    std::exception_ptr error;
    bool done = false;
    testing::detail::driveVoid(std::move(task), &error, &done);
    settle(done);
    if (error)
        std::rethrow_exception(error);
}
