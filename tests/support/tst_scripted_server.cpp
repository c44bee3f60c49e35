// Tests of ScriptedServer, the stand-in backend of the other test suites. Most cases drive it the way the
// app does, through QNetworkAccessManager; the raw-socket cases pin down the wire format where the exact
// bytes matter (chunked bodies, pipelining, 100-continue, requests cut short, bad requests).
#include "scripted_server.h"

#include <memory>
#include <optional>
#include <QCryptographicHash>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using QueryItems = QList<std::pair<QString, QString>>;

// Waits for a reply to finish; false when it is still running after the wait.
bool waitFinished(QNetworkReply *reply, int timeoutMs = 5000) {
    // A reply that finished before this call has already emitted finished(), and a spy attached
    // now would wait out the whole timeout and report false.
    if (reply->isFinished())
        return true;
    // The spy's wait runs the event loop, which the reply needs to make progress. A blocking sleep
    // here would keep it from ever finishing.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(timeoutMs);
}

// The attribute is an invalid QVariant until a status line has arrived, so a reply that failed
// before that, such as a refused connection, gives 0.
int statusOf(const QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A response as read off the wire by RawClient.
struct RawResponse {
    int status = 0;
    // Holds the status line and the headers without the empty line that ends them. The last header
    // line therefore has no line end of its own.
    QByteArray head;
    QByteArray body;
};

// A bare TCP client for the cases where the exact bytes on the wire matter.
class RawClient {
public:
    // Connecting only starts here. Call connected() before the first send(), so that a failed
    // connection shows up there and not as missing responses later.
    explicit RawClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    bool connected() { return m_socket.waitForConnected(5000); }

    // Sends the bytes in pieces of the given size, letting the server read between the pieces.
    void send(const QByteArray &bytes, qsizetype pieceSize = 0) {
        // A pieceSize of 0 puts everything into one write, and the lower bound of 1 keeps the step
        // above zero. A piece size of 3 on 11 bytes gives writes of 3, 3, 3 and 2 bytes.
        const qsizetype step = pieceSize > 0 ? pieceSize : std::max<qsizetype>(bytes.size(), 1);
        for (qsizetype at = 0; at < bytes.size(); at += step) {
            m_socket.write(bytes.mid(at, step));
            // Hands the piece to the operating system at once. Otherwise it would sit in the
            // socket's write buffer until the event loop got round to it.
            m_socket.flush();
            QCoreApplication::processEvents();
        }
    }

    // Waits until n more responses have arrived (interim 1xx ones included).
    QList<RawResponse> responses(int n) {
        QList<RawResponse> result;
        // A timeout shows as fewer responses than asked for.
        (void)QTest::qWaitFor(
            [&] {
                // qWaitFor calls this again and again and processes events in between, so bytes
                // pile up in m_received over several rounds. What is left there also carries over
                // to the next call of responses().
                m_received += m_socket.readAll();
                // One read can bring several responses, so the loop takes out as many as are
                // whole. It stops at n and leaves any further ones in m_received for a later call,
                // which lets expectContinue() ask for the interim and the final response
                // separately.
                while (result.size() < n) {
                    std::optional<RawResponse> next = takeResponse();
                    if (!next)
                        break;
                    result.append(*next);
                }
                return result.size() >= n;
            },
            5000);
        return result;
    }

    bool waitForServerClose() {
        // The socket notices the remote close only while events are processed, which qWaitFor
        // does. Gives false when the connection is still up after five seconds.
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }

    // disconnectFromHost() first writes out what is still buffered, so the server gets the whole
    // partial request before it sees the connection end.
    void close() { m_socket.disconnectFromHost(); }

private:
    std::optional<RawResponse> takeResponse() {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        RawResponse response;
        response.head = m_received.left(headEnd);
        // The status line starts with "HTTP/1.1 ", which is 9 characters, so the three digits at
        // index 9 are the code: "HTTP/1.1 404 Not Found" gives 404. Anything that is not a number
        // gives 0.
        response.status = response.head.mid(9, 3).toInt();
        // A head without Content-Length counts as having no body. That fits an interim 100
        // response, which ends with its head.
        qsizetype length = 0;
        for (const QByteArray &line : response.head.split('\n')) {
            // Splitting at the line feed leaves a carriage return at the end of most lines, which
            // trimmed() takes off. "content-length:" is 15 characters long, so the value starts at
            // index 15.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Nothing has been removed from m_received yet, so when part of the body is still on its
        // way the next attempt parses the same head again from the start.
        if (m_received.size() < headEnd + 4 + length)
            return std::nullopt;
        response.body = m_received.mid(headEnd + 4, length);
        // Removes exactly one response: the head, the 4 bytes of the empty line and the body. The
        // bytes of a following pipelined response then stand at the front.
        m_received.remove(0, headEnd + 4 + length);
        return response;
    }

    QTcpSocket m_socket;
    QByteArray m_received;
};

// Fills a file with reproducible pseudo-random bytes and returns their SHA-256 in hex.
QByteArray writeRandomFile(const QString &path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The fixed seed gives the same bytes in every run, so a hash mismatch can be reproduced.
    QRandomGenerator random(42);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // 256 * 1024 values of 4 bytes make a block of 1 MiB. Working block by block keeps memory use
    // flat however large the file is.
    QList<quint32> block(256 * 1024);
    // With a size of 0 the loop does not run and the result is the hash of empty input, which is
    // still 64 hex digits. An empty return value therefore means that the file could not be
    // opened.
    for (qint64 written = 0; written < size;) {
        random.fillRange(block.data(), block.size());
        // The last block is cut to what is left. For 20,000,000 bytes that is 19 full blocks of
        // 1,048,576 bytes and a last one of 77,056; for one byte over 1 MiB it is one full block
        // and a single byte.
        const qint64 n = std::min<qint64>(size - written, block.size() * qint64(sizeof(quint32)));
        const QByteArrayView bytes(reinterpret_cast<const char *>(block.constData()), n);
        file.write(bytes.data(), n);
        // The view points into the block, so it has to be hashed before the next round overwrites
        // the values.
        hash.addData(bytes);
        written += n;
    }
    return hash.result().toHex();
}

} // namespace

// Checks ScriptedServer from both ends: what the client gets back and what the server recorded. A
// slot ending in _data fills the table for the test of the same name, which Qt Test runs once per
// row. init() and cleanup() surround every such run, so each row has a fresh server and network
// manager, and no route, record, body limit or open connection carries over. Tests set up their
// routes first, then send, wait for the reply or the record, and only then compare.
class TstScriptedServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void recordsRequestAsSent();
    void headerLookupIgnoresCase_data();
    void headerLookupIgnoresCase();
    void parsesTarget_data();
    void parsesTarget();
    void oneShotRepliesComeBeforeStandingOne();
    void handlerAnswersFromRequest();

    void delayedReply();
    void stalledReplyRunsIntoClientTimeout();
    void stopStallingReleasesClient();
    void cutMidReply();
    void droppedConnection();
    void refusingConnectionsAndBack();

    void multipartUpload();
    void largeUpload_data();
    void largeUpload();
    void keepAliveReusesConnection();

    void rawRequests_data();
    void rawRequests();
    void pipelinedRepliesKeepOrder();
    void expectContinue();
    void connectionClose_data();
    void connectionClose();
    void clientCutsMidRequest_data();
    void clientCutsMidRequest();
    void badRequests_data();
    void badRequests();

private:
    // The returned replies are children of m_manager, so tests do not delete them; they go when
    // cleanup() resets the manager. A timeout of 0 means that the client waits without limit.
    QNetworkReply *get(const QString &target, int transferTimeoutMs = 0);
    QNetworkReply *post(const QString &target, const QByteArray &body);

    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

void TstScriptedServer::init() {
    m_server = std::make_unique<ScriptedServer>();
    // When this fails, Qt Test skips the test function for the row, so no test runs against a
    // server that is not listening.
    QVERIFY(m_server->isListening());
    m_manager = std::make_unique<QNetworkAccessManager>();
    m_manager->setProxy(QNetworkProxy::NoProxy); // an http_proxy in the environment must not intercept
}

void TstScriptedServer::cleanup() {
    // The manager goes first and takes its replies and kept-alive connections with it while the
    // server still exists.
    m_manager.reset();
    m_server.reset();
}

QNetworkReply *TstScriptedServer::get(const QString &target, int transferTimeoutMs) {
    QNetworkRequest request(m_server->url(target));
    request.setTransferTimeout(transferTimeoutMs);
    return m_manager->get(request);
}

QNetworkReply *TstScriptedServer::post(const QString &target, const QByteArray &body) {
    QNetworkRequest request(m_server->url(target));
    // Without an explicit type QNetworkAccessManager warns and labels the body as form data.
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    return m_manager->post(request, body);
}

// --- Answers and records ----------------------------------------------------------------------------

void TstScriptedServer::replies_data() {
    QTest::addColumn<bool>("routed");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType"); // empty: no Content-Type header

    QTest::newRow("200 json") << true << ScriptedReply::json(200, R"({"orders":[]})") << 200
                              << QByteArray(R"({"orders":[]})") << QByteArray("application/json");
    // The object overload is expected to serialise compactly, without spaces or line breaks,
    // because the body is compared byte for byte.
    QTest::newRow("json object") << true << ScriptedReply::json(201, QJsonObject{{u"id"_s, 7}}) << 201
                                 << QByteArray(R"({"id":7})") << QByteArray("application/json");
    // No route is set for this row, so the default-constructed reply is only a filler for the
    // column and the server's own fallback answers.
    QTest::newRow("unrouted gets 404 detail")
        << false << ScriptedReply() << 404 << QByteArray(R"({"detail":"Not found"})")
        << QByteArray("application/json");
    QTest::newRow("500 html") << true
                              << ScriptedReply::text(500, "<html><body>Oops</body></html>", "text/html")
                              << 500 << QByteArray("<html><body>Oops</body></html>")
                              << QByteArray("text/html");
    // A Content-Type given through withHeader() has to replace the one json() brings. If both were
    // sent, the client would join them into one value and the comparison would fail.
    QTest::newRow("own content type")
        << true
        << ScriptedReply::json(422, R"({"detail":[]})").withHeader("Content-Type", "application/problem+json")
        << 422 << QByteArray(R"({"detail":[]})") << QByteArray("application/problem+json");
    QTest::newRow("empty 204") << true << ScriptedReply::empty(204) << 204 << QByteArray() << QByteArray();
    QTest::newRow("empty 200") << true << ScriptedReply::empty(200) << 200 << QByteArray() << QByteArray();
}

void TstScriptedServer::replies() {
    QFETCH(bool, routed);
    QFETCH(ScriptedReply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    if (routed)
        m_server->on("GET", u"/api/v1/orders"_s, reply);
    QNetworkReply *answer = get(u"/api/v1/orders"_s);
    QVERIFY(waitFinished(answer));

    QCOMPARE(statusOf(answer), status);
    QCOMPARE(answer->readAll(), body);
    QCOMPARE(answer->rawHeader("Content-Type"), contentType);
    // HTTP forbids Content-Length on a 204, so that status is left out. The empty 200 still has to
    // announce a length of "0", or the client could not tell where the reply ends on a connection
    // that stays open.
    if (status != 204)
        QCOMPARE(answer->rawHeader("Content-Length"), QByteArray::number(body.size()));
}

void TstScriptedServer::recordsRequestAsSent() {
    QSignalSpy received(m_server.get(), &ScriptedServer::requestReceived);
    // The Hindi text makes the byte count differ from the character count. The size, the hash and
    // the body are compared as UTF-8 bytes; only jsonBody() further down turns them back into
    // text.
    const QByteArray body = R"({"status":"delivered","note":"गेट पर छोड़ा"})";
    QNetworkRequest request(m_server->url(u"/api/v1/orders/17/status?source=app"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-Trace-Id", "t-123");
    QNetworkReply *reply = m_manager->post(request, body);
    QVERIFY(waitFinished(reply));

    QCOMPARE(m_server->count(), 1);
    QCOMPARE(received.size(), 1);
    const ScriptedRequest recorded = m_server->last();
    QCOMPARE(received.first().first().value<ScriptedRequest>().target, recorded.target);
    QCOMPARE(recorded.method, QByteArray("POST"));
    QCOMPARE(recorded.target, u"/api/v1/orders/17/status?source=app"_s);
    QCOMPARE(recorded.path, u"/api/v1/orders/17/status"_s);
    QCOMPARE(recorded.version, QByteArray("HTTP/1.1"));
    // The recorded list keeps names as they were spelled on the wire, and contains() compares them
    // exactly. Lookup that ignores case is left to header() and hasHeader().
    QVERIFY(recorded.headers.contains(std::pair(QByteArray("X-Trace-Id"), QByteArray("t-123"))));
    QCOMPARE(recorded.body, body);
    QVERIFY(recorded.bodyKept);
    QCOMPARE(recorded.bodySize, body.size());
    QCOMPARE(recorded.bodySha256, QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    QCOMPARE(recorded.jsonBody().value(u"note"_s).toString(), u"गेट पर छोड़ा"_s);
    QVERIFY(recorded.complete);
    // The filter matches the path without the query: the target ended in "?source=app", yet the
    // bare path finds the request. The method has to match too, as the GET lookup below shows.
    QCOMPARE(m_server->requests("POST", u"/api/v1/orders/17/status"_s).size(), 1);
    QVERIFY(m_server->requests("GET", u"/api/v1/orders/17/status"_s).isEmpty());

    m_server->clearRequests();
    QCOMPARE(m_server->count(), 0);
}

void TstScriptedServer::headerLookupIgnoresCase_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("as sent") << QByteArray("X-Trace-Id") << true << QByteArray("t-123");
    QTest::newRow("lower case") << QByteArray("x-trace-id") << true << QByteArray("t-123");
    QTest::newRow("upper case") << QByteArray("X-TRACE-ID") << true << QByteArray("t-123");
    // The test sends this header as "authorization", so the difference in case lies on the sending
    // side here, while the rows above vary the name that is looked up.
    QTest::newRow("sent in lower case") << QByteArray("Authorization") << true << QByteArray("Bearer abc");
    QTest::newRow("absent") << QByteArray("X-Missing") << false << QByteArray();
}

void TstScriptedServer::headerLookupIgnoresCase() {
    QFETCH(QByteArray, name);
    QFETCH(bool, present);
    QFETCH(QByteArray, value);

    QNetworkRequest request(m_server->url(u"/h"_s));
    request.setRawHeader("X-Trace-Id", "t-123");
    request.setRawHeader("authorization", "Bearer abc");
    // No route is set, so the client gets the fallback 404. That does not matter, since unrouted
    // requests are recorded as well.
    QVERIFY(waitFinished(m_manager->get(request)));

    // header() gives an empty array for a missing header, and an empty value would look the same.
    // Only hasHeader() tells the two apart.
    QCOMPARE(m_server->last().hasHeader(name), present);
    QCOMPARE(m_server->last().header(name), value);
}

void TstScriptedServer::parsesTarget_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QueryItems>("items");

    QTest::newRow("no query") << u"/api/v1/me"_s << u"/api/v1/me"_s << QueryItems();
    QTest::newRow("two items") << u"/orders?page=2&size=50"_s << u"/orders"_s
                               << QueryItems{{u"page"_s, u"2"_s}, {u"size"_s, u"50"_s}};
    QTest::newRow("percent-encoded") << u"/search?q=two%20words&city=M%C3%BCnchen"_s << u"/search"_s
                                     << QueryItems{{u"q"_s, u"two words"_s}, {u"city"_s, u"München"_s}};
    // Items keep their order, and a repeated key yields one entry for each occurrence. "empty="
    // still counts as an item, and its empty value compares equal to the null QString expected
    // here.
    QTest::newRow("repeated key, empty value")
        << u"/f?tag=a&tag=b&empty="_s << u"/f"_s
        << QueryItems{{u"tag"_s, u"a"_s}, {u"tag"_s, u"b"_s}, {u"empty"_s, QString()}};
    // Only query items are decoded. The path keeps "%20" as it was sent, so a route for such a
    // path has to be spelled in its encoded form.
    QTest::newRow("encoded path stays encoded") << u"/files/a%20b"_s << u"/files/a%20b"_s << QueryItems();
}

void TstScriptedServer::parsesTarget() {
    QFETCH(QString, target);
    QFETCH(QString, path);
    // The alias is needed because QFETCH is a macro: the comma inside std::pair<QString, QString>
    // would split its arguments.
    QFETCH(QueryItems, items);

    QVERIFY(waitFinished(get(target)));
    const ScriptedRequest recorded = m_server->last();
    QCOMPARE(recorded.target, target);
    QCOMPARE(recorded.path, path);
    QCOMPARE(recorded.query.queryItems(QUrl::FullyDecoded), items);
}

void TstScriptedServer::oneShotRepliesComeBeforeStandingOne() {
    // The standing reply is set first on purpose: the one-shot replies added after it must still
    // be used up before it, in the order they were added.
    m_server->on("GET", u"/s"_s, ScriptedReply::json(200, "standing"));
    m_server->once("GET", u"/s"_s, ScriptedReply::json(200, "first"));
    m_server->once("GET", u"/s"_s, ScriptedReply::json(200, "second"));

    QList<QByteArray> bodies;
    for (int i = 0; i < 4; ++i) {
        // The query differs each time, which shows that routes match on the path alone.
        QNetworkReply *reply = get(u"/s?i="_s + QString::number(i));
        QVERIFY(waitFinished(reply));
        bodies.append(reply->readAll());
    }
    QCOMPARE(bodies, (QList<QByteArray>{"first", "second", "standing", "standing"}));

    // The method is part of the route.
    QNetworkReply *other = post(u"/s"_s, "{}");
    QVERIFY(waitFinished(other));
    QCOMPARE(statusOf(other), 404);
}

void TstScriptedServer::handlerAnswersFromRequest() {
    // The lower-case "post" has to match the POST the client sends. The handler sees the finished
    // request, including its body and parsed query, and builds the reply from it.
    m_server->on("post", u"/echo"_s, [](const ScriptedRequest &request) {
        return ScriptedReply::json(200, request.body)
            .withHeader("X-Page", request.query.queryItemValue(u"page"_s).toUtf8());
    });
    QNetworkReply *reply = post(u"/echo?page=3"_s, R"({"a":1})");
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->readAll(), QByteArray(R"({"a":1})"));
    QCOMPARE(reply->rawHeader("X-Page"), QByteArray("3"));
}

// --- Misbehaviour -----------------------------------------------------------------------------------

void TstScriptedServer::delayedReply() {
    constexpr int delayMs = 300;
    m_server->on("GET", u"/slow"_s, ScriptedReply::json(200, "{}").after(delayMs));
    QElapsedTimer clock;
    // The clock starts before the request is sent, so the elapsed time covers the whole delay.
    // Only the lower bound is checked, because a busy machine may take longer.
    clock.start();
    QNetworkReply *reply = get(u"/slow"_s);
    // The request is recorded as soon as it has arrived, not when it is answered. That is what
    // makes it possible to see the reply still open during the 300 ms delay.
    QVERIFY(m_server->waitForRequests(1));
    QVERIFY(!reply->isFinished());
    QVERIFY(waitFinished(reply));
    QCOMPARE(statusOf(reply), 200);
    QVERIFY(clock.elapsed() >= delayMs);
}

void TstScriptedServer::stalledReplyRunsIntoClientTimeout() {
    m_server->on("GET", u"/stall"_s, ScriptedReply::stall());
    QNetworkReply *reply = get(u"/stall"_s, 300);
    QVERIFY(waitFinished(reply));
    // Qt ends a transfer timeout by aborting the request, hence the cancelled error and not a
    // timeout error. The 300 ms limit lies far below the 5 seconds waitFinished() allows.
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(m_server->count(), 1);
}

void TstScriptedServer::stopStallingReleasesClient() {
    m_server->on("GET", u"/stall"_s, ScriptedReply::stall());
    QNetworkReply *reply = get(u"/stall"_s);
    QVERIFY(m_server->waitForRequests(1));
    // No transfer timeout is set here, so a reply still running after 200 ms is being held by the
    // server. Here the failed wait is the expected outcome.
    QVERIFY(!waitFinished(reply, 200));

    // The client's HTTP stack resends a request whose connection closes before any answer, so it would
    // stall again on this route; let the route answer from now on.
    m_server->on("GET", u"/stall"_s, ScriptedReply::json(200, "late"));
    m_server->stopStalling();
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->readAll(), QByteArray("late"));
}

void TstScriptedServer::cutMidReply() {
    // Kept small: with cuts past about 64 KiB Qt 6.4 sometimes reports the shortened reply as a success.
    const QByteArray body(16 * 1024, 'x');
    m_server->on("GET", u"/cut"_s, ScriptedReply::cutMidReply(200, body));
    QNetworkReply *reply = get(u"/cut"_s);
    QVERIFY(waitFinished(reply));

    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    // The status is there although the reply failed, because the head arrived before the cut.
    QCOMPARE(statusOf(reply), 200);
    const QByteArray partial = reply->readAll();
    // How much gets through is left open. It only has to be more than nothing and less than the
    // 16,384 bytes of the full body.
    QVERIFY(!partial.isEmpty());
    QVERIFY(partial.size() < body.size());
}

void TstScriptedServer::droppedConnection() {
    m_server->on("GET", u"/drop"_s, ScriptedReply::dropConnection());
    QNetworkReply *reply = get(u"/drop"_s);
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    // The client resends a few times before giving up; each attempt is recorded.
    QVERIFY(m_server->count() >= 1);
}

void TstScriptedServer::refusingConnectionsAndBack() {
    const quint16 port = m_server->port();
    QVERIFY(waitFinished(get(u"/a"_s))); // leaves a keep-alive connection open

    // Refusing has to end the open connection too. Otherwise the client would send /b over the one
    // left from /a and never try to connect.
    QVERIFY(m_server->refuseConnections(true));
    QNetworkReply *refused = get(u"/b"_s);
    QVERIFY(waitFinished(refused));
    QCOMPARE(refused->error(), QNetworkReply::ConnectionRefusedError);
    // Only /a is on record, since /b never reached the server.
    QCOMPARE(m_server->count(), 1);

    QVERIFY(m_server->refuseConnections(false));
    // The server must come back on the same port, because clients keep using the address they were
    // given before the outage.
    QCOMPARE(m_server->port(), port);
    QNetworkReply *back = get(u"/c"_s);
    QVERIFY(waitFinished(back));
    QCOMPARE(back->error(), QNetworkReply::ContentNotFoundError); // the fallback 404: the server answered
    QCOMPARE(m_server->last().path, u"/c"_s);
}

// --- Uploads and connections ------------------------------------------------------------------------

void TstScriptedServer::multipartUpload() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Bytes that look like line ends and delimiters must not confuse the part boundaries.
    const QByteArray photo =
        QByteArray("\xFF\xD8\xFF\xE0\r\n--\r\n\r\n", 12) + QByteArray(1000, '\0') + "\r\n--";
    QFile *file = new QFile(dir.filePath(u"proof.jpg"_s));
    QVERIFY(file->open(QIODevice::WriteOnly));
    file->write(photo);
    // Closing writes the buffered bytes to disk. The file is then opened again for reading, so
    // that the upload starts at its first byte.
    file->close();
    QVERIFY(file->open(QIODevice::ReadOnly));

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The part only refers to the file and reads it while sending, so the file has to live as long
    // as the upload. It belongs to the multipart, which in turn is handed to the reply once that
    // exists.
    file->setParent(multiPart);
    QHttpPart orderId;
    orderId.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"orderId\""_s);
    orderId.setBody("A-17");
    QHttpPart photoPart;
    photoPart.setHeader(QNetworkRequest::ContentTypeHeader, u"image/jpeg"_s);
    photoPart.setHeader(QNetworkRequest::ContentDispositionHeader,
                        u"form-data; name=\"photo\"; filename=\"proof.jpg\""_s);
    photoPart.setBodyDevice(file);
    QHttpPart note;
    note.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"note\""_s);
    note.setBody(u"गेट पर छोड़ा"_s.toUtf8());
    multiPart->append(orderId);
    multiPart->append(photoPart);
    multiPart->append(note);

    QNetworkReply *reply = m_manager->post(QNetworkRequest(m_server->url(u"/api/v1/proofs"_s)), multiPart);
    multiPart->setParent(reply);
    QVERIFY(waitFinished(reply));

    const QList<ScriptedRequest::Part> parts = m_server->last().parts();
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0].name, QByteArray("orderId"));
    // A plain form field has no filename in its disposition and gives an empty fileName, which
    // sets it apart from an uploaded file.
    QCOMPARE(parts[0].fileName, QByteArray());
    QCOMPARE(parts[0].data, QByteArray("A-17"));
    QCOMPARE(parts[1].name, QByteArray("photo"));
    QCOMPARE(parts[1].fileName, QByteArray("proof.jpg"));
    QCOMPARE(parts[1].contentType, QByteArray("image/jpeg"));
    // The photo itself ends in a line break and two dashes. Only the line break directly before
    // the real boundary belongs to the delimiter, so cutting off any more would lose bytes here.
    QCOMPARE(parts[1].data, photo);
    QCOMPARE(parts[2].name, QByteArray("note"));
    QCOMPARE(parts[2].data, u"गेट पर छोड़ा"_s.toUtf8());
}

void TstScriptedServer::largeUpload_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("bodyLimit"); // 0: the default limit
    QTest::addColumn<bool>("kept");

    QTest::newRow("20 MB over the default limit") << qint64(20'000'000) << qint64(0) << false;
    // The limit is inclusive: 1,048,576 bytes are kept with a limit of 1,048,576, and the next row
    // with one byte more is not.
    QTest::newRow("exactly at the limit") << qint64(1 << 20) << qint64(1 << 20) << true;
    QTest::newRow("one byte over the limit") << qint64((1 << 20) + 1) << qint64(1 << 20) << false;
}

void TstScriptedServer::largeUpload() {
    QFETCH(qint64, size);
    QFETCH(qint64, bodyLimit);
    QFETCH(bool, kept);

    if (bodyLimit > 0)
        m_server->setBodyLimit(bodyLimit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"upload.bin"_s);
    const QByteArray sha256 = writeRandomFile(path, size);
    QVERIFY(!sha256.isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QNetworkRequest request(m_server->url(u"/api/v1/videos"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/octet-stream"_s);
    // The manager reads from the open file while it sends, so the file must stay open until the
    // reply has finished. It is declared after the directory and is therefore closed before the
    // directory is removed.
    QNetworkReply *reply = m_manager->post(request, &file);
    QVERIFY(waitFinished(reply, 20000));
    // No route is set, so the fallback 404 is the expected answer. Any other error would mean that
    // the transfer broke off.
    QCOMPARE(reply->error(), QNetworkReply::ContentNotFoundError);

    const ScriptedRequest recorded = m_server->last();
    QVERIFY(recorded.complete);
    QCOMPARE(recorded.bodySize, size);
    QCOMPARE(recorded.bodySha256, sha256);
    QCOMPARE(recorded.bodyKept, kept);
    // A body over the limit is dropped as a whole, not shortened. The size and the hash above
    // still cover every byte, so large uploads can be checked without being held in memory.
    QCOMPARE(recorded.body.size(), kept ? size : 0);
}

void TstScriptedServer::keepAliveReusesConnection() {
    m_server->on("GET", u"/bye"_s, ScriptedReply::json(200, "{}").withHeader("Connection", "close"));
    // Each request is awaited before the next one starts. Sent together, they could go out over
    // several connections in parallel, and the comparison below would say nothing about reuse.
    for (const QString &target : {u"/one"_s, u"/two"_s, u"/bye"_s, u"/three"_s})
        QVERIFY(waitFinished(get(target)));

    const QList<ScriptedRequest> recorded = m_server->requests();
    QCOMPARE(recorded.size(), 4);
    QCOMPARE(recorded[1].connection, recorded[0].connection);
    QCOMPARE(recorded[2].connection, recorded[0].connection);
    // "Connection: close" in a reply ends the connection, so the next request needs a new one.
    QVERIFY(recorded[3].connection != recorded[0].connection);
}

// --- Wire format ------------------------------------------------------------------------------------

void TstScriptedServer::rawRequests_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("pieceSize"); // 0: all in one write
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    const QByteArray withLength = "POST /up HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n\r\nhello world";
    // The two chunks carry 5 and 6 bytes and join to the 11 of "hello world". The extension after
    // the semicolon and the trailer after the zero chunk must be read past without ending up in
    // the body.
    const QByteArray chunked = "POST /up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n";
    const QByteArray noBody = "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n";

    QTest::newRow("content-length") << withLength << 0 << QByteArray("POST") << u"/up"_s
                                    << QByteArray("hello world");
    QTest::newRow("content-length, byte by byte")
        << withLength << 1 << QByteArray("POST") << u"/up"_s << QByteArray("hello world");
    QTest::newRow("chunked with extension and trailer")
        << chunked << 0 << QByteArray("POST") << u"/up"_s << QByteArray("hello world");
    // Pieces of 3 bytes split size lines, chunk data and line ends at changing places, so the
    // parser has to pick up again in the middle of each of them.
    QTest::newRow("chunked, in 3-byte pieces")
        << chunked << 3 << QByteArray("POST") << u"/up"_s << QByteArray("hello world");
    QTest::newRow("lower-case header names")
        << QByteArray("PUT /up HTTP/1.1\r\nhost: x\r\ncontent-length: 2\r\n\r\nok") << 0 << QByteArray("PUT")
        << u"/up"_s << QByteArray("ok");
    QTest::newRow("no body") << noBody << 0 << QByteArray("GET") << u"/ping"_s << QByteArray();
    // HTTP lets a server skip an empty line ahead of the request line. As the test sends the bytes
    // twice, the second request has one in front of it as well.
    QTest::newRow("empty line before request")
        << QByteArray("\r\n") + noBody << 0 << QByteArray("GET") << u"/ping"_s << QByteArray();
}

void TstScriptedServer::rawRequests() {
    QFETCH(QByteArray, wire);
    QFETCH(int, pieceSize);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    m_server->on(method, path, ScriptedReply::json(200, "done"));
    RawClient client(m_server->port());
    QVERIFY(client.connected());
    // Twice on one connection: a request read too short or too long garbles the one after it.
    client.send(wire + wire, pieceSize);
    const QList<RawResponse> responses = client.responses(2);
    QCOMPARE(responses.size(), 2);
    for (const RawResponse &response : responses) {
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("done"));
    }

    // The client's view is not enough: the records show whether both requests were split at the
    // right byte, with the same body and size each time.
    QCOMPARE(m_server->count(), 2);
    for (const ScriptedRequest &recorded : m_server->requests()) {
        QCOMPARE(recorded.method, method);
        QCOMPARE(recorded.path, path);
        QCOMPARE(recorded.body, body);
        QCOMPARE(recorded.bodySize, body.size());
        QVERIFY(recorded.complete);
    }
}

void TstScriptedServer::pipelinedRepliesKeepOrder() {
    // The second reply is ready at once but has to wait for the first. HTTP/1.1 gives responses no
    // identifier, so a client can match them to its requests only by their order.
    m_server->on("GET", u"/slow"_s, ScriptedReply::json(200, "slow").after(150));
    m_server->on("GET", u"/fast"_s, ScriptedReply::json(200, "fast"));
    RawClient client(m_server->port());
    QVERIFY(client.connected());
    client.send("GET /slow HTTP/1.1\r\nHost: x\r\n\r\nGET /fast HTTP/1.1\r\nHost: x\r\n\r\n");

    const QList<RawResponse> responses = client.responses(2);
    QCOMPARE(responses.size(), 2);
    QCOMPARE(responses[0].body, QByteArray("slow"));
    QCOMPARE(responses[1].body, QByteArray("fast"));
    QCOMPARE(m_server->requests()[1].connection, m_server->requests()[0].connection);
}

void TstScriptedServer::expectContinue() {
    RawClient client(m_server->port());
    QVERIFY(client.connected());
    // The head announces 5 bytes but none are sent yet. The server has to answer the head alone,
    // or both sides would wait for each other.
    client.send("POST /up HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
    const QList<RawResponse> interim = client.responses(1);
    QCOMPARE(interim.size(), 1);
    QCOMPARE(interim[0].status, 100);
    // The interim response does not count as a finished request; the record appears only once the
    // body is in.
    QCOMPARE(m_server->count(), 0);

    client.send("hello");
    const QList<RawResponse> final = client.responses(1);
    QCOMPARE(final.size(), 1);
    QCOMPARE(final[0].status, 404);
    QCOMPARE(m_server->last().body, QByteArray("hello"));
}

void TstScriptedServer::connectionClose_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("closes");

    // HTTP/1.1 keeps a connection open unless told otherwise, while HTTP/1.0 closes it unless
    // asked to keep it. The rows cover both defaults and both overrides.
    QTest::newRow("HTTP/1.1 default") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << false;
    QTest::newRow("HTTP/1.1 close") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                                    << true;
    QTest::newRow("HTTP/1.0 default") << QByteArray("GET / HTTP/1.0\r\n\r\n") << true;
    QTest::newRow("HTTP/1.0 keep-alive")
        << QByteArray("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n") << false;
}

void TstScriptedServer::connectionClose() {
    QFETCH(QByteArray, wire);
    QFETCH(bool, closes);

    RawClient client(m_server->port());
    QVERIFY(client.connected());
    client.send(wire);
    const QList<RawResponse> first = client.responses(1);
    QCOMPARE(first.size(), 1);
    // The search starts with a line break, so it finds only a header line of its own. It is
    // sensitive to case and expects this exact spelling from the server.
    QCOMPARE(first[0].head.contains("\r\nConnection: close"), closes);
    if (closes) {
        QVERIFY(client.waitForServerClose());
    } else {
        // Sending again over the same socket proves that the connection is usable, which the
        // missing header alone would not show.
        client.send(wire);
        QCOMPARE(client.responses(1).size(), 1);
        QCOMPARE(m_server->count(), 2);
    }
}

void TstScriptedServer::clientCutsMidRequest_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("in the body")
        << QByteArray("POST /up HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n0123456789")
        << QByteArray("POST") << u"/up"_s << QByteArray("0123456789");
    // Chunk sizes are hexadecimal, so "10" announces 16 bytes, of which only 3 arrive. The
    // recorded body joins the full first chunk and the rest: "helloabc", 8 bytes.
    QTest::newRow("in a chunk")
        << QByteArray("POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n10\r\nabc")
        << QByteArray("POST") << u"/up"_s << QByteArray("helloabc");
    // The request line is complete although the head is not, so the method and path are known. The
    // path leaves out "?a=1", and the body is empty.
    QTest::newRow("in the head") << QByteArray("POST /up?a=1 HTTP/1.1\r\nHost: x\r\nContent-Le")
                                 << QByteArray("POST") << u"/up"_s << QByteArray();
}

void TstScriptedServer::clientCutsMidRequest() {
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    RawClient client(m_server->port());
    QVERIFY(client.connected());
    client.send(wire);
    client.close();
    // No response is awaited here, so the record is the only sign that the server has noticed the
    // cut.
    QVERIFY(m_server->waitForRequests(1));

    const ScriptedRequest recorded = m_server->last();
    QVERIFY(!recorded.complete);
    QCOMPARE(recorded.method, method);
    QCOMPARE(recorded.path, path);
    QCOMPARE(recorded.body, body);
    QCOMPARE(recorded.bodySize, body.size());
    // The hash covers just the bytes that arrived. For the cut in the head, that is the SHA-256 of
    // empty input.
    QCOMPARE(recorded.bodySha256, QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

void TstScriptedServer::badRequests_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("status");

    QTest::newRow("no request line") << QByteArray("HELLO\r\n\r\n") << 400;
    QTest::newRow("bad content-length")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: lots\r\n\r\n") << 400;
    // The head is valid here, so the error can come up only once the body is being read: "zz" is
    // not a hexadecimal number.
    QTest::newRow("bad chunk size") << QByteArray(
                                           "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                    << 400;
    // The filler alone is 71,680 bytes and no empty line ever follows. The server has to give up
    // while the head is still incomplete, with status 431 for header fields that are too large.
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nX-Filler: ") + QByteArray(70 * 1024, 'a')
                                  << 431;
}

void TstScriptedServer::badRequests() {
    QFETCH(QByteArray, wire);
    QFETCH(int, status);

    RawClient client(m_server->port());
    QVERIFY(client.connected());
    client.send(wire);
    const QList<RawResponse> responses = client.responses(1);
    QCOMPARE(responses.size(), 1);
    QCOMPARE(responses[0].status, status);
    // After a malformed request there is no telling where the next one starts, so the connection
    // cannot be used again.
    QVERIFY(client.waitForServerClose());
    // Rejected requests leave no record, unlike those cut short by the client, which are recorded
    // as incomplete.
    QCOMPARE(m_server->count(), 0);
}

// Runs with a QCoreApplication: the event loop that sockets and timers need is there, but no
// display is required.
QTEST_GUILESS_MAIN(TstScriptedServer)
#include "tst_scripted_server.moc"
