// ScriptedServer: the stand-in backend of the test suites. It is a small HTTP/1.1 server on 127.0.0.1
// that answers each request with the reply a test scripted for its method and path, and records every
// request so the test can check what the client really sent. It can also misbehave on purpose (answer
// late, never answer, cut a reply short, drop or refuse connections) to exercise the app's error paths.
//
// It runs on the caller's event loop, without threads: a test keeps spinning the loop as usual (QSignalSpy
// waits, waitForRequests(), QTRY_*), and the server reads and answers in between.
#pragma once

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

class QSslConfiguration;
class QTcpServer;
class ScriptedConnection;

// Header fields in the order they were sent or are to be sent, names spelled as on the wire.
using ScriptedHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as the server received it.
struct ScriptedRequest {
    // One part of a multipart/form-data body.
    struct Part {
        QByteArray name;        // the form field name
        QByteArray fileName;    // empty for plain fields
        QByteArray contentType; // empty when the part did not state one
        QByteArray data;
    };

    QByteArray method;  // "GET", "POST", ...
    QString target;     // path and query as sent, e.g. "/api/v1/orders?page=2"
    QString path;       // target without the query, still percent-encoded as sent
    QUrlQuery query;    // note that QUrlQuery keeps '+' as is; it does not read it as a space
    QByteArray version; // "HTTP/1.1"
    ScriptedHeaders headers;

    // The whole body (chunked encoding removed), or nothing when it was longer than the server's body
    // limit; bodySize and bodySha256 always describe everything that arrived.
    QByteArray body;
    bool bodyKept = true;
    qint64 bodySize = 0;
    QByteArray bodySha256; // lowercase hex

    bool complete = true; // false when the client closed the connection before the request was whole
    int connection = 0;   // serial number (1, 2, ...) of the TCP connection the request came on

    // Value of a header, names compared case-insensitively; repeated headers are joined with ", ".
    // Empty when the header is absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;

    // The body read as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;

    // The parts of a multipart body in the order sent; empty for other bodies or when the body was not kept.
    QList<Part> parts() const;
};

// What the server answers with. The makers cover the usual cases; after() and withHeader() adjust a copy:
//     server.on("GET", u"/api/v1/me"_s, ScriptedReply::json(200, R"({"id":7})").after(300));
struct ScriptedReply {
    enum class Fault {
        None,
        Stall,            // read the request and never answer
        CutMidReply,      // send the head and about half the body, then close the connection
        StallMidReply,    // send the head and about half the body, then send nothing more
        CloseWithoutReply // close the connection without sending anything
    };

    int status = 200;
    QByteArray body;
    // Sent as given. Content-Type defaults to application/json when there is a body, Content-Length is
    // added unless given here (or a Transfer-Encoding is, the body then written in it), and
    // "Connection: close" here makes the server close after this reply.
    ScriptedHeaders headers;
    int delayMs = 0;
    Fault fault = Fault::None;

    static ScriptedReply json(int status, const QByteArray &jsonText);
    static ScriptedReply json(int status, const QJsonObject &object);
    static ScriptedReply text(int status, const QByteArray &body,
                              const QByteArray &contentType = "text/plain; charset=utf-8");
    static ScriptedReply empty(int status);
    // The connection stays open without an answer until stopStalling() or the server's destruction.
    static ScriptedReply stall();
    static ScriptedReply cutMidReply(int status, const QByteArray &body);
    // Like stall(), but only after the head and about half the body have gone out.
    static ScriptedReply stallMidReply(int status, const QByteArray &body);
    static ScriptedReply dropConnection();

    [[nodiscard]] ScriptedReply after(int ms) const;
    [[nodiscard]] ScriptedReply withHeader(const QByteArray &name, const QByteArray &value) const;
};

class ScriptedServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<ScriptedReply(const ScriptedRequest &)>;

    // Starts listening at once on a free port of 127.0.0.1; check isListening() in the test.
    explicit ScriptedServer(QObject *parent = nullptr);
    // The same over HTTPS, with the local certificate and key of `tls`; origin() is then an https
    // one, which a client trusts once it trusts that certificate.
    explicit ScriptedServer(const QSslConfiguration &tls, QObject *parent = nullptr);
    ~ScriptedServer() override;

    bool isListening() const;
    quint16 port() const;
    QString origin() const;                // "http://127.0.0.1:<port>" (https with TLS)
    QUrl url(const QString &target) const; // origin() + target, e.g. url(u"/api/v1/me?x=1"_s)

    // Routes match the method and the path without query. A request takes the oldest one-shot reply
    // queued for its route, else the route's standing answer, else the fallback.
    void on(const QByteArray &method, const QString &path, const ScriptedReply &reply);
    void on(const QByteArray &method, const QString &path, Handler handler);
    void once(const QByteArray &method, const QString &path, const ScriptedReply &reply);
    void setFallback(const ScriptedReply &reply); // default: 404 {"detail":"Not found"}

    // Bodies longer than this are counted and hashed but not kept, so large uploads do not fill the
    // test's memory. Default 16 MiB.
    void setBodyLimit(qint64 bytes);

    QList<ScriptedRequest> requests() const;
    QList<ScriptedRequest> requests(const QByteArray &method, const QString &path) const;
    ScriptedRequest last() const; // a default ScriptedRequest when nothing arrived yet
    int count() const;
    void clearRequests();
    // Spins the event loop until at least n requests are recorded; false on timeout.
    bool waitForRequests(int n, int timeoutMs = 5000);

    // true: stop listening and cut every open connection, so clients get "connection refused" as with
    // no network. false: listen again on the same port. Returns whether the server is in the asked state.
    bool refuseConnections(bool refuse);
    // Closes every connection held by a stall() or stallMidReply() reply. Note that QNetworkAccessManager
    // resends a request whose connection closes before any answer (as after dropConnection()), so the route
    // is asked again.
    void stopStalling();

Q_SIGNALS:
    // Emitted for every recorded request (incomplete ones too), before its reply is chosen, so a slot
    // can still script the answer.
    void requestReceived(const ScriptedRequest &request);

private:
    friend class ScriptedConnection;

    void acceptConnections();
    // Records a request that has fully arrived and picks its reply.
    ScriptedReply answerFor(const ScriptedRequest &request);
    void record(const ScriptedRequest &request);

    void listen();

    QTcpServer *m_listener;
    bool m_tls = false;
    quint16 m_port = 0;
    QHash<QString, QQueue<ScriptedReply>> m_once;
    QHash<QString, Handler> m_standing;
    ScriptedReply m_fallback;
    qint64 m_bodyLimit = 16 * 1024 * 1024;
    QList<ScriptedRequest> m_requests;
    QList<ScriptedConnection *> m_connections;
    int m_connectionSerial = 0;
};

// For QTest data tables and QSignalSpy.
Q_DECLARE_METATYPE(ScriptedRequest)
Q_DECLARE_METATYPE(ScriptedReply)
