// ScriptedServer: HTTP/1.1 parsing of requests, routing to scripted replies and the misbehaviours tests
// ask for. Each TCP connection gets a ScriptedConnection that reads requests in order and answers them
// one at a time, which keeps keep-alive and pipelined replies in the order HTTP requires.
#include "scripted_server.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A request head beyond this is refused; no client of ours sends anything close to it.
constexpr qsizetype MaxHeadSize = 64 * 1024;

// Serves both header names and header tokens, because HTTP compares the two without regard to
// case.
bool sameName(const QByteArray &a, const QByteArray &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when a comma-separated header value such as "keep-alive, close" lists the token.
bool listsToken(const QByteArray &value, const QByteArray &token) {
    // Matches whole items after trimming, so "Keep-Alive, Close" lists "close" but "closed" does
    // not. An empty value splits into one empty item, which matches no real token.
    const QList<QByteArray> items = value.split(',');
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const QByteArray &item) { return sameName(item.trimmed(), token); });
}

// Joins the values of repeated headers, so listsToken() sees the tokens of every occurrence: two
// Connection lines "keep-alive" and "close" read as "keep-alive, close". The separator is added
// once something has been collected, so an empty first value leaves no leading comma.
QByteArray headerValue(const ScriptedHeaders &headers, const QByteArray &name) {
    QByteArray value;
    for (const auto &[key, v] : headers) {
        if (sameName(key, name))
            value += (value.isEmpty() ? QByteArray() : QByteArray(", ")) + v;
    }
    return value;
}

bool containsHeader(const ScriptedHeaders &headers, const QByteArray &name) {
    return std::any_of(headers.cbegin(), headers.cend(),
                       [&](const auto &header) { return sameName(header.first, name); });
}

// Splits a header value at the semicolons outside quotes: `form-data; name="a"; filename="b;c"`.
QList<QByteArray> splitParameters(const QByteArray &value) {
    // The quotes stay in the items, since parameter() strips them later. The example above yields
    // three items: form-data, name="a" and filename="b;c". There is at least one item, even for an
    // empty value.
    QList<QByteArray> items;
    QByteArray current;
    bool quoted = false;
    for (const char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            items.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    items.append(current.trimmed());
    return items;
}

// The value of a parameter such as boundary=... or name="...", without quotes.
QByteArray parameter(const QByteArray &headerValue, const QByteArray &name) {
    const QList<QByteArray> items = splitParameters(headerValue);
    // Item 0 is the header's main value, such as multipart/form-data, so the search for parameters
    // starts at 1.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const qsizetype equals = items[i].indexOf('=');
        if (equals < 0 || !sameName(items[i].left(equals).trimmed(), name))
            continue;
        // The split is at the first equals sign, so a value may contain more of them:
        // boundary="a=b" gives a=b.
        QByteArray value = items[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// Reads the request line and header lines (without the blank line that ends them). Returns false when
// the request line is not "METHOD target HTTP/x.y"; header lines without a colon are skipped.
bool parseHead(const QByteArray &head, ScriptedRequest &request) {
    const QList<QByteArray> lines = head.split('\n');
    // Splitting at single spaces makes a doubled space produce an empty fourth item, which the
    // size check below refuses. On that refusal the request is left as it was passed in.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[2].startsWith("HTTP/"))
        return false;
    request.method = requestLine[0];
    request.target = QString::fromUtf8(requestLine[1]);
    request.version = requestLine[2];
    const qsizetype question = request.target.indexOf(u'?');
    // Without a question mark the position is -1, and QString::left() returns the whole string for
    // a negative length, so the path is then the full target.
    request.path = request.target.left(question);
    request.query = QUrlQuery(question < 0 ? QString() : request.target.mid(question + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The split at the newline leaves a carriage return on the header lines, except on the
        // last one, whose line end was cut off together with the blank line.
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // The first colon separates name and value, so "Host: localhost:80" keeps its port in the
        // value. A line that begins with a colon has no name and is skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray reasonPhrase(int status) {
    static const QHash<int, QByteArray> phrases = {
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Content Too Large"},
        {422, "Unprocessable Content"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    return phrases.value(status, "Status"); // clients read the code, not the phrase
}

// 1xx, 204 and 304 replies carry no body and no Content-Length.
bool statusAllowsBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

QByteArray replyHead(const ScriptedReply &reply, bool closeAfter) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    const bool withBody = statusAllowsBody(reply.status);
    if (withBody && !reply.body.isEmpty() && !containsHeader(reply.headers, "Content-Type"))
        head += "Content-Type: application/json\r\n";
    if (withBody && !containsHeader(reply.headers, "Content-Length") &&
        !containsHeader(reply.headers, "Transfer-Encoding"))
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (closeAfter && !containsHeader(reply.headers, "Connection"))
        head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// Whether the client asked to close the connection after this request.
bool clientWantsClose(const ScriptedRequest &request) {
    // The default depends on the version: HTTP/1.0 closes unless keep-alive is asked for, while
    // later versions stay open unless close is asked for.
    const QByteArray connection = request.header("Connection");
    if (request.version == "HTTP/1.0")
        return !listsToken(connection, "keep-alive");
    return listsToken(connection, "close");
}

// Routes are stored and looked up through this key. The method is upper-cased, so a route
// registered for "get" answers GET, while the path must match exactly, including case and
// percent-encoding.
QString routeKey(const QByteArray &method, const QString &path) {
    return QString::fromLatin1(method.toUpper()) + u' ' + path;
}

} // namespace

// --- ScriptedRequest ---------------------------------------------------------------------------------

QByteArray ScriptedRequest::header(const QByteArray &name) const {
    return headerValue(headers, name);
}

bool ScriptedRequest::hasHeader(const QByteArray &name) const {
    return containsHeader(headers, name);
}

QJsonObject ScriptedRequest::jsonBody() const {
    // Invalid JSON gives a null document and an array gives a document without an object; object()
    // returns an empty object for both.
    return QJsonDocument::fromJson(body).object();
}

// Walks from one boundary delimiter to the next and takes what lies between as a part. Text before
// the first delimiter is ignored, and a last part without a delimiter after it is dropped while
// the parts before it are kept.
QList<ScriptedRequest::Part> ScriptedRequest::parts() const {
    const QByteArray type = header("Content-Type");
    const QByteArray boundary = parameter(type, "boundary");
    if (!type.trimmed().toLower().startsWith("multipart/") || boundary.isEmpty())
        return {};

    // Every delimiter is preceded by CRLF except possibly the first, so prefix one to treat all alike.
    const QByteArray data = "\r\n" + body;
    // The CRLF before the dashes belongs to the delimiter and not to the data, so a part sent as
    // "hi" followed by CRLF and the next delimiter has exactly the two bytes "hi".
    const QByteArray delimiter = "\r\n--" + boundary;
    QList<Part> parts;
    qsizetype at = data.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (data.mid(at, 2) == "--")
            break; // closing delimiter
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        // The search begins at the line end of the delimiter itself, so a part without headers is
        // found too: its blank line follows at once and headEnd equals lineEnd.
        const qsizetype headEnd = lineEnd < 0 ? -1 : data.indexOf("\r\n\r\n", lineEnd);
        // Starting right after the blank line lets an empty part match, because the next delimiter
        // then begins exactly at headEnd + 4 and the data has length 0.
        const qsizetype next = headEnd < 0 ? -1 : data.indexOf(delimiter, headEnd + 4);
        if (next < 0)
            break; // truncated body
        Part part;
        const QByteArray head =
            headEnd > lineEnd ? data.mid(lineEnd + 2, headEnd - lineEnd - 2) : QByteArray();
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (sameName(name, "Content-Disposition")) {
                part.name = parameter(value, "name");
                part.fileName = parameter(value, "filename");
            } else if (sameName(name, "Content-Type")) {
                part.contentType = value;
            }
        }
        part.data = data.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Stays at the start of the next delimiter, since the top of the loop steps over it and
        // checks whether it is the closing one.
        at = next;
    }
    return parts;
}

// --- ScriptedReply -----------------------------------------------------------------------------------

ScriptedReply ScriptedReply::json(int status, const QByteArray &jsonText) {
    // Sets no Content-Type here; replyHead() adds the JSON default when the body is not empty. The
    // text is not checked, so a test can script malformed JSON.
    ScriptedReply reply;
    reply.status = status;
    reply.body = jsonText;
    return reply;
}

ScriptedReply ScriptedReply::json(int status, const QJsonObject &object) {
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ScriptedReply ScriptedReply::text(int status, const QByteArray &body, const QByteArray &contentType) {
    // The explicit header keeps replyHead() from adding its JSON default.
    return json(status, body).withHeader("Content-Type", contentType);
}

ScriptedReply ScriptedReply::empty(int status) {
    return json(status, QByteArray());
}

ScriptedReply ScriptedReply::stall() {
    ScriptedReply reply;
    reply.fault = Fault::Stall;
    return reply;
}

ScriptedReply ScriptedReply::cutMidReply(int status, const QByteArray &body) {
    ScriptedReply reply = json(status, body);
    reply.fault = Fault::CutMidReply;
    return reply;
}

ScriptedReply ScriptedReply::stallMidReply(int status, const QByteArray &body) {
    ScriptedReply reply = json(status, body);
    reply.fault = Fault::StallMidReply;
    return reply;
}

ScriptedReply ScriptedReply::dropConnection() {
    ScriptedReply reply;
    reply.fault = Fault::CloseWithoutReply;
    return reply;
}

// The delay comes before whatever the reply does, faults included, because finishRequest() waits
// before it calls answer(). Zero or a negative value answers at once.
ScriptedReply ScriptedReply::after(int ms) const {
    ScriptedReply reply = *this;
    reply.delayMs = ms;
    return reply;
}

ScriptedReply ScriptedReply::withHeader(const QByteArray &name, const QByteArray &value) const {
    ScriptedReply reply = *this;
    // Appends without replacing, so calling this twice with one name sends the header twice, as a
    // test of repeated headers such as Set-Cookie needs.
    reply.headers.append({name, value});
    return reply;
}

// --- ScriptedConnection ------------------------------------------------------------------------------

// One client connection: reads requests as they arrive in any number of pieces, hands each whole request
// to the server and writes its reply. While a reply is pending (delayed or stalled) later requests stay
// buffered, so replies always go out in request order.
class ScriptedConnection : public QObject {
public:
    ScriptedConnection(ScriptedServer *server, QTcpSocket *socket, int serial);
    ~ScriptedConnection() override;

    bool isStalled() const { return m_stalled; }
    void closeGracefully();
    void abort() { m_socket->abort(); }

private:
    // What the parser expects next. A chunked body "3", "abc", "0" and an empty line goes from
    // Head through ChunkSize (3), ChunkData, ChunkDataEnd, ChunkSize (0) and Trailers back to
    // Head. A body with Content-Length goes from Head through Body to Head.
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers };

    void readIncoming();
    void onDisconnected();
    void processBuffer();
    bool canProcess() const;
    void startRequest(const QByteArray &head);
    void consumeBody();
    void finishRequest();
    void answer(const ScriptedReply &reply, bool headRequest, bool closeAfter);
    void refuse(int status);
    void recordIncomplete();

    ScriptedServer *m_server;
    QTcpSocket *m_socket;
    int m_serial;
    QByteArray m_buffer; // received bytes not parsed yet
    Stage m_stage = Stage::Head;
    qint64 m_remaining = 0; // body or chunk bytes still to come
    ScriptedRequest m_request;
    // Fed piece by piece in consumeBody(), so the checksum covers bodies that are too long to
    // keep.
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    bool m_awaitingReply = false; // a delayed reply is still to be sent
    bool m_stalled = false;
    bool m_closing = false;  // we are closing; input is ignored
    bool m_peerGone = false; // the socket is closed; parse what is left, answer nothing
};

ScriptedConnection::ScriptedConnection(ScriptedServer *server, QTcpSocket *socket, int serial)
    : QObject(server), m_server(server), m_socket(socket), m_serial(serial) {
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &ScriptedConnection::readIncoming);
    connect(m_socket, &QTcpSocket::disconnected, this, &ScriptedConnection::onDisconnected);
    // Bytes that reached the socket before the connections above were made may not raise readyRead
    // again, so they are read here.
    if (m_socket->bytesAvailable() > 0)
        readIncoming();
}

ScriptedConnection::~ScriptedConnection() {
    // The socket dies after us as our child; it must not call back into a half-destroyed connection.
    m_socket->disconnect(this);
    // Drops the server's pointer before it dangles. While the server itself is being destroyed its
    // list is already empty and this does nothing.
    m_server->m_connections.removeOne(this);
}

void ScriptedConnection::closeGracefully() {
    // Must be set before disconnectFromHost(): with nothing left to write, the socket can emit
    // disconnected within that call, and onDisconnected() would then treat our own closing as the
    // client's.
    m_closing = true;
    m_buffer.clear();
    // Writes out what is still queued before closing, so a reply written just before this call
    // goes out, unlike with abort().
    m_socket->disconnectFromHost();
}

void ScriptedConnection::readIncoming() {
    const QByteArray incoming = m_socket->readAll();
    if (m_closing || m_stalled)
        return; // nobody will answer; reading on only notices the client hanging up
    m_buffer += incoming;
    processBuffer();
}

void ScriptedConnection::onDisconnected() {
    if (!m_closing && !m_stalled) {
        if (m_socket->isOpen()) // not after abort()
            m_buffer += m_socket->readAll();
        // Set before parsing so that requests already received are recorded without an answer,
        // even those waiting behind a delayed reply.
        m_peerGone = true;
        processBuffer();
        recordIncomplete();
    }
    m_peerGone = true;
    // Deletion is deferred because this slot can run inside a call on the socket or on this very
    // object, for example from abort() or closeGracefully().
    deleteLater();
}

bool ScriptedConnection::canProcess() const {
    // Once the peer is gone no reply order has to be kept, so the flags that hold back parsing no
    // longer count and the rest of the buffer can be recorded.
    return m_peerGone || (!m_awaitingReply && !m_stalled && !m_closing);
}

// Runs the parser until the buffer lacks the bytes for the next step or a reply is pending. Stage
// and remaining count live in members, so the next call resumes where this one stopped, wherever
// the network split the data.
void ScriptedConnection::processBuffer() {
    while (canProcess()) {
        switch (m_stage) {
        case Stage::Head: {
            while (m_buffer.startsWith("\r\n")) // empty lines between requests are allowed
                m_buffer.remove(0, 2);
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            // The size limit keeps a client that never ends its head from growing the buffer
            // without bound.
            if (end < 0) {
                if (m_buffer.size() > MaxHeadSize)
                    refuse(431);
                return;
            }
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            startRequest(head);
            break;
        }
        case Stage::Body:
        case Stage::ChunkData:
            consumeBody();
            // Everything buffered has been used and more is due, so wait for the next readyRead.
            if (m_remaining > 0)
                return;
            if (m_stage == Stage::Body)
                finishRequest();
            else
                m_stage = Stage::ChunkDataEnd;
            break;
        case Stage::ChunkDataEnd:
            if (m_buffer.size() < 2)
                return;
            if (!m_buffer.startsWith("\r\n"))
                return refuse(400);
            m_buffer.remove(0, 2);
            m_stage = Stage::ChunkSize;
            break;
        case Stage::ChunkSize: {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            // A chunk size may carry an extension after a semicolon: "1a;x=y" is cut to "1a",
            // which read as hexadecimal is 26 bytes.
            if (const qsizetype extension = line.indexOf(';'); extension >= 0)
                line.truncate(extension);
            bool ok = false;
            m_remaining = line.trimmed().toLongLong(&ok, 16);
            if (!ok || m_remaining < 0)
                return refuse(400);
            // A chunk of size 0 ends the body, and optional trailer lines and an empty line follow
            // it.
            m_stage = m_remaining == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        case Stage::Trailers: {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            m_buffer.remove(0, end + 2);
            // Trailer lines are discarded one per round; the empty line has its CRLF at position 0
            // and completes the request.
            if (end == 0)
                finishRequest();
            break;
        }
        }
    }
}

// Begins a new request from its head and decides how its body is delimited. Chunked encoding wins
// over Content-Length, and with neither header there is no body, so the request is finished at
// once.
void ScriptedConnection::startRequest(const QByteArray &head) {
    m_request = ScriptedRequest();
    m_request.connection = m_serial;
    // The hash still holds the data of the previous request on this connection.
    m_hash.reset();
    if (!parseHead(head, m_request))
        return refuse(400);

    m_remaining = 0;
    if (listsToken(m_request.header("Transfer-Encoding"), "chunked")) {
        m_stage = Stage::ChunkSize;
    } else if (m_request.hasHeader("Content-Length")) {
        bool ok = false;
        // Repeated Content-Length headers arrive joined, such as "5, 5", which is not a number and
        // is refused like a negative length.
        m_remaining = m_request.header("Content-Length").toLongLong(&ok);
        if (!ok || m_remaining < 0)
            return refuse(400);
        // A length known to exceed the limit turns keeping off from the start, so nothing is
        // stored only to be dropped later.
        m_request.bodyKept = m_remaining <= m_server->m_bodyLimit;
        m_stage = Stage::Body;
    }

    // A client that sent Expect holds its body back until it gets the interim reply, so it must go
    // out before waiting for more bytes.
    const bool bodyFollows = m_stage == Stage::ChunkSize || m_remaining > 0;
    if (bodyFollows && !m_peerGone && listsToken(m_request.header("Expect"), "100-continue"))
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    if (!bodyFollows)
        finishRequest();
}

void ScriptedConnection::consumeBody() {
    const qsizetype n = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
    if (n == 0)
        return;
    const QByteArrayView data = QByteArrayView(m_buffer).first(n);
    m_hash.addData(data);
    m_request.bodySize += n;
    m_remaining -= n;
    // A chunked body has no length up front, so the limit is checked as it grows. With a limit of
    // 10 and two chunks of 6, the first is kept; the second brings the size to 12, the body is
    // dropped, and bodySize still ends at 12.
    if (m_request.bodyKept && m_request.bodySize <= m_server->m_bodyLimit) {
        m_request.body += data;
    } else {
        m_request.bodyKept = false;
        m_request.body = QByteArray();
    }
    // Has to come last, because data is a view into this buffer.
    m_buffer.remove(0, n);
}

void ScriptedConnection::finishRequest() {
    // The parser state is reset before any slot or handler runs. If one of them cuts the
    // connection, recordIncomplete() finds stage Head and does not record this request a second
    // time as incomplete.
    m_stage = Stage::Head;
    // A request without a body gets the checksum of empty input, not an empty string.
    m_request.bodySha256 = m_hash.result().toHex();
    const ScriptedRequest request = std::exchange(m_request, ScriptedRequest());
    if (m_peerGone) {
        m_server->record(request);
        return;
    }
    const ScriptedReply reply = m_server->answerFor(request);
    if (m_peerGone || m_closing)
        return; // a slot or handler closed the connection meanwhile

    const bool headRequest = request.method == "HEAD";
    // Either side can end the connection: the client through its request, or the test through a
    // Connection header in the reply.
    const bool closeAfter =
        clientWantsClose(request) || listsToken(headerValue(reply.headers, "Connection"), "close");
    if (reply.delayMs <= 0)
        return answer(reply, headRequest, closeAfter);

    m_awaitingReply = true;
    // Passing this as context cancels the timer when the connection is destroyed. The lambda
    // copies the reply and the flags, since they are locals of a function that has returned by
    // then.
    QTimer::singleShot(reply.delayMs, Qt::PreciseTimer, this, [=, this] {
        m_awaitingReply = false;
        if (m_peerGone || m_closing)
            return;
        answer(reply, headRequest, closeAfter);
        processBuffer(); // requests that arrived meanwhile
    });
}

// Sends the reply or acts out its fault. The stalling cases clear the buffer, and readIncoming()
// then discards further input, so requests pipelined behind a stalled one are neither answered nor
// recorded.
void ScriptedConnection::answer(const ScriptedReply &reply, bool headRequest, bool closeAfter) {
    const QByteArray head = replyHead(reply, closeAfter);
    const QByteArray body = statusAllowsBody(reply.status) && !headRequest ? reply.body : QByteArray();
    switch (reply.fault) {
    case ScriptedReply::Fault::None:
        m_socket->write(head + body);
        if (closeAfter)
            closeGracefully();
        return;
    case ScriptedReply::Fault::Stall:
        m_stalled = true;
        m_buffer.clear();
        return;
    case ScriptedReply::Fault::CutMidReply:
        // The head announces the full length: for a body of 7 bytes the client is told 7, receives
        // 3 and then sees the connection close.
        m_socket->write(head + body.left(body.size() / 2));
        closeGracefully();
        return;
    case ScriptedReply::Fault::StallMidReply:
        m_socket->write(head + body.left(body.size() / 2));
        m_stalled = true;
        m_buffer.clear();
        return;
    case ScriptedReply::Fault::CloseWithoutReply:
        closeGracefully();
        return;
    }
}

// Answers a request we cannot read with an error status and ends the connection.
void ScriptedConnection::refuse(int status) {
    // Resetting the stage and request keeps the refused request from being recorded as incomplete
    // when the socket disconnects.
    m_stage = Stage::Head;
    m_request = ScriptedRequest();
    if (!m_peerGone)
        m_socket->write(replyHead(ScriptedReply::empty(status), true));
    closeGracefully();
}

// Records the request the client was still sending when the connection closed, if any.
void ScriptedConnection::recordIncomplete() {
    // In the other stages the head has been parsed already, so m_request holds it along with the
    // body bytes that arrived: 40 of 100 announced bytes give a bodySize of 40.
    if (m_stage == Stage::Head) {
        if (m_buffer.isEmpty())
            return;
        // Only complete lines of the head can be read.
        m_request = ScriptedRequest();
        m_request.connection = m_serial;
        m_hash.reset();
        // The unfinished last line is cut off, so a half-sent header does not show up as a real
        // one. With no line end at all, left(-1) gives an empty array, parseHead() fails and the
        // request is recorded without a method.
        parseHead(m_buffer.left(m_buffer.lastIndexOf("\r\n")), m_request);
    }
    m_request.complete = false;
    m_request.bodySha256 = m_hash.result().toHex();
    m_server->record(std::exchange(m_request, ScriptedRequest()));
    m_stage = Stage::Head;
    m_buffer.clear();
}

// --- ScriptedServer ----------------------------------------------------------------------------------

ScriptedServer::ScriptedServer(QObject *parent)
    : QObject(parent), m_listener(new QTcpServer(this)),
      m_fallback(ScriptedReply::json(404, R"({"detail":"Not found"})")) {
    listen();
}

ScriptedServer::ScriptedServer(const QSslConfiguration &tls, QObject *parent)
    : QObject(parent), m_listener(new QSslServer(this)), m_tls(true),
      m_fallback(ScriptedReply::json(404, R"({"detail":"Not found"})")) {
    static_cast<QSslServer *>(m_listener)->setSslConfiguration(tls);
    listen();
}

void ScriptedServer::listen() {
    // A connection is pending once it can be read: at once for plain HTTP, after the handshake
    // with TLS.
    connect(m_listener, &QTcpServer::pendingConnectionAvailable, this, &ScriptedServer::acceptConnections);
    if (m_listener->listen(QHostAddress::LocalHost))
        m_port = m_listener->serverPort();
}

ScriptedServer::~ScriptedServer() {
    // Connections call back into the server while they go, so end them while it is still whole.
    const QList<ScriptedConnection *> connections = std::exchange(m_connections, {});
    // Each connection removes itself from m_connections as it dies; iterating the list moved out
    // above keeps that from changing the list under the loop.
    qDeleteAll(connections);
}

bool ScriptedServer::isListening() const {
    return m_listener->isListening();
}

quint16 ScriptedServer::port() const {
    return m_port;
}

QString ScriptedServer::origin() const {
    return (m_tls ? u"https://127.0.0.1:"_s : u"http://127.0.0.1:"_s) + QString::number(m_port);
}

QUrl ScriptedServer::url(const QString &target) const {
    // Plain concatenation, so the target has to start with a slash.
    return QUrl(origin() + target);
}

void ScriptedServer::on(const QByteArray &method, const QString &path, const ScriptedReply &reply) {
    // Wraps the fixed reply in a handler that owns a copy, so m_standing holds one kind of answer.
    // Registering the same route again replaces the earlier answer.
    on(method, path, [reply](const ScriptedRequest &) { return reply; });
}

void ScriptedServer::on(const QByteArray &method, const QString &path, Handler handler) {
    m_standing.insert(routeKey(method, path), std::move(handler));
}

void ScriptedServer::once(const QByteArray &method, const QString &path, const ScriptedReply &reply) {
    // Replies for one route queue up and are used in the order they were added, one per request;
    // after the last one the standing answer or the fallback applies.
    m_once[routeKey(method, path)].enqueue(reply);
}

void ScriptedServer::setFallback(const ScriptedReply &reply) {
    m_fallback = reply;
}

void ScriptedServer::setBodyLimit(qint64 bytes) {
    m_bodyLimit = bytes;
}

QList<ScriptedRequest> ScriptedServer::requests() const {
    return m_requests;
}

QList<ScriptedRequest> ScriptedServer::requests(const QByteArray &method, const QString &path) const {
    QList<ScriptedRequest> matching;
    std::copy_if(m_requests.cbegin(), m_requests.cend(), std::back_inserter(matching),
                 [&](const ScriptedRequest &r) { return sameName(r.method, method) && r.path == path; });
    return matching;
}

ScriptedRequest ScriptedServer::last() const {
    return m_requests.isEmpty() ? ScriptedRequest() : m_requests.last();
}

int ScriptedServer::count() const {
    return int(m_requests.size());
}

void ScriptedServer::clearRequests() {
    // Also restarts count(), so a later waitForRequests(1) waits for a new request and is not
    // satisfied by an old one.
    m_requests.clear();
}

// Counts everything recorded since the last clearRequests(), incomplete requests included, and
// returns without spinning the loop if enough are there already.
bool ScriptedServer::waitForRequests(int n, int timeoutMs) {
    if (count() >= n)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context, the connection ends when the loop goes out of scope, so the lambda
    // cannot run later with dangling references to n and loop.
    connect(this, &ScriptedServer::requestReceived, &loop, [&] {
        if (count() >= n)
            loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    return count() >= n;
}

bool ScriptedServer::refuseConnections(bool refuse) {
    if (!refuse) {
        // Asks for the earlier port so that URLs the client already holds work again. If the first
        // listen() failed, m_port is 0 and the system picks a free port, which is why it is stored
        // again.
        if (!m_listener->isListening() && m_listener->listen(QHostAddress::LocalHost, m_port))
            m_port = m_listener->serverPort();
        return m_listener->isListening();
    }
    // The listener closes first, so a client that reconnects as soon as it is cut off is refused.
    m_listener->close();
    // abort() can record a half-sent request and so run a test's slots; the copy keeps the loop
    // independent of changes to the member list.
    const QList<ScriptedConnection *> connections = m_connections;
    for (ScriptedConnection *connection : connections)
        connection->abort();
    return true;
}

void ScriptedServer::stopStalling() {
    const QList<ScriptedConnection *> connections = m_connections;
    for (ScriptedConnection *connection : connections) {
        if (connection->isStalled())
            connection->closeGracefully();
    }
}

void ScriptedServer::acceptConnections() {
    // Takes every connection that is waiting, since several may have queued up by the time this
    // slot runs. The serial is raised first, so the first connection is number 1.
    while (QTcpSocket *socket = m_listener->nextPendingConnection())
        m_connections.append(new ScriptedConnection(this, socket, ++m_connectionSerial));
}

ScriptedReply ScriptedServer::answerFor(const ScriptedRequest &request) {
    // Recording comes before the route lookup, so a slot on requestReceived can still script the
    // reply to this very request.
    record(request);
    const QString key = routeKey(request.method, request.path);
    // A queue stays in the hash after its last reply was taken, so finding the key is not enough
    // and emptiness is checked too.
    if (auto queued = m_once.find(key); queued != m_once.end() && !queued->isEmpty())
        return queued->dequeue();
    if (auto standing = m_standing.constFind(key); standing != m_standing.cend()) {
        const Handler handler = *standing; // the handler may change the routes
        return handler(request);
    }
    return m_fallback;
}

void ScriptedServer::record(const ScriptedRequest &request) {
    // Appended before the signal, so slots and waitForRequests() already see the request in
    // count() and last().
    m_requests.append(request);
    Q_EMIT requestReceived(request);
}
