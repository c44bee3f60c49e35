// The service client against a scripted server: addresses, headers, bodies, uploads, and how
// every kind of reply becomes a record, a refusal or a transport failure.
#include "api/api.h"
#include "support/await.h"
#include "support/process_memory.h"
#include "support/scripted_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using testing::await;

class TestApi : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;
    // Managed by hand: made in init() and deleted in cleanup(), so the pointer may be used only
    // between the two.
    ScriptedServer *m_server = nullptr;
    // Made anew with each server, since the origin is given at construction. A
    // QNetworkAccessManager cannot be copied, so the client works with m_http itself, which is
    // declared earlier and therefore destroyed later.
    std::unique_ptr<Api> m_api;

private Q_SLOTS:
    // If the server does not listen, QVERIFY returns before the client is made, and QtTest then
    // skips the test function, so no test runs with a null m_api.
    void init() {
        m_server = new ScriptedServer(this);
        QVERIFY(m_server->isListening());
        m_api = std::make_unique<Api>(m_http, m_server->origin());
    }
    // The client goes first, so it is never alive without the server it was pointed at.
    void cleanup() {
        m_api.reset();
        delete m_server;
    }

    void absBuildsFullAddresses_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://shop.example");
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("leading slash")
            << QStringLiteral("/api/v1/delivery/me") << base + QStringLiteral("/api/v1/delivery/me");
        QTest::newRow("no leading slash")
            << QStringLiteral("api/v1/delivery/me") << base + QStringLiteral("/api/v1/delivery/me");
        QTest::newRow("https kept") << QStringLiteral("https://cdn.example/x.png")
                                    << QStringLiteral("https://cdn.example/x.png");
        QTest::newRow("http kept") << QStringLiteral("http://cdn.example/x.png")
                                   << QStringLiteral("http://cdn.example/x.png");
        QTest::newRow("scheme is case-sensitive")
            << QStringLiteral("HTTPS://x") << base + QStringLiteral("/HTTPS://x");
    }
    void absBuildsFullAddresses() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const Api api(m_http, QStringLiteral("https://shop.example"));
        QCOMPARE(api.abs(path), expected);
    }

    void emptyQueryParametersAreDropped_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sent");
        // The empty parameter goes together with its ampersand: /q?a=&b=2 is sent as /q?b=2, with
        // no stray separator left behind.
        QTest::newRow("one empty, one set") << QStringLiteral("/q?a=&b=2") << QStringLiteral("/q?b=2");
        QTest::newRow("no query") << QStringLiteral("/q") << QStringLiteral("/q");
        QTest::newRow("all set") << QStringLiteral("/q?a=1&b=2") << QStringLiteral("/q?a=1&b=2");
        // The value must stay encoded exactly as the caller wrote it; decoding it and encoding it
        // again could send the space in another form.
        QTest::newRow("encoded value kept") << QStringLiteral("/q?a=%20x&b=") << QStringLiteral("/q?a=%20x");
        // Dropping applies only while some parameter has a value. With none left to keep, the path
        // goes out as given, not shortened to /q.
        QTest::newRow("none has a value: unchanged") << QStringLiteral("/q?a=") << QStringLiteral("/q?a=");
    }
    void emptyQueryParametersAreDropped() {
        QFETCH(QString, path);
        QFETCH(QString, sent);
        // One reply scripted for the bare path serves all rows, whatever their query; the recorded
        // target still includes the query, which is what the rows compare.
        m_server->on("GET", QStringLiteral("/q"), ScriptedReply::json(200, QByteArray("{}")));
        await(m_api->get(path));
        QCOMPARE(m_server->last().target, sent);
    }

    // One client goes through three states: no token, a token, and the token taken away. The last
    // step shows that clearing it affects the next request without a new client being made.
    void headersCarryTheTokenOnlyWhenSignedIn() {
        m_server->on("GET", QStringLiteral("/me"), ScriptedReply::json(200, QByteArray("{}")));
        await(m_api->get(QStringLiteral("/me")));
        QCOMPARE(m_server->last().header("accept"), QByteArray("application/json"));
        QVERIFY(!m_server->last().hasHeader("authorization"));

        m_api->setToken(QStringLiteral("tok-123"));
        await(m_api->get(QStringLiteral("/me")));
        QCOMPARE(m_server->last().header("Authorization"), QByteArray("Bearer tok-123"));

        m_api->setToken(std::nullopt);
        await(m_api->get(QStringLiteral("/me")));
        QVERIFY(!m_server->last().hasHeader("authorization"));
    }

    void postJsonSendsUtf8JsonWithItsContentType() {
        m_server->on("POST", QStringLiteral("/signin"),
                     ScriptedReply::json(200, QByteArray(R"({"ok":true})")));
        Json body = Json::object();
        body["link"] = "दिल्ली — link";
        body["on"] = true;
        const Json reply = await(m_api->postJson(QStringLiteral("/signin"), body));
        QCOMPARE(reply.value("ok", false), true);
        const ScriptedRequest sent = m_server->last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QCOMPARE(sent.body, QByteArray::fromStdString(body.dump()));
    }

    // Every kind of reply body and status, and what the caller gets for it.
    void repliesAreDecoded_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("result"); // the record as JSON, or the refusal's message
        QTest::addColumn<QString>("code");   // "-" for none
        const QByteArray json = "application/json";
        QTest::newRow("200 object") << 200 << QByteArray(R"({"b":1,"a":2})") << json << false
                                    << QStringLiteral(R"({"b":1,"a":2})") << QString();
        QTest::newRow("200 empty body")
            << 200 << QByteArray() << json << false << QStringLiteral("{}") << QString();
        QTest::newRow("204 no body") << 204 << QByteArray() << json << false << QStringLiteral("{}")
                                     << QString();
        QTest::newRow("201 object") << 201 << QByteArray(R"({"id":9})") << json << false
                                    << QStringLiteral(R"({"id":9})") << QString();
        QTest::newRow("404 detail only") << 404 << QByteArray(R"({"detail":"No such job"})") << json << true
                                         << QStringLiteral("No such job") << QStringLiteral("-");
        QTest::newRow("400 error and code")
            << 400 << QByteArray(R"({"error":"Wrong code","code":"otp_wrong"})") << json << true
            << QStringLiteral("Wrong code") << QStringLiteral("otp_wrong");
        QTest::newRow("error wins over detail") << 422 << QByteArray(R"({"detail":"d","error":"e"})") << json
                                                << true << QStringLiteral("e") << QStringLiteral("-");
        QTest::newRow("500 html") << 500 << QByteArray("<html><body>Oops</body></html>")
                                  << QByteArray("text/html") << true
                                  << QStringLiteral("Something went wrong (500).") << QStringLiteral("-");
        QTest::newRow("502 empty") << 502 << QByteArray() << json << true
                                   << QStringLiteral("Something went wrong (502).") << QStringLiteral("-");
        QTest::newRow("non-text error") << 400 << QByteArray(R"({"error":{"field":"otp"}})") << json << true
                                        << QStringLiteral(R"({"field":"otp"})") << QStringLiteral("-");
        QTest::newRow("numeric code") << 409 << QByteArray(R"({"error":"Taken","code":17})") << json << true
                                      << QStringLiteral("Taken") << QStringLiteral("17");
        QTest::newRow("401 without body")
            << 401 << QByteArray() << json << true << QStringLiteral("Something went wrong (401).")
            << QStringLiteral("-");
    }
    void repliesAreDecoded() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, refused);
        QFETCH(QString, result);
        QFETCH(QString, code);
        m_server->on("GET", QStringLiteral("/r"), ScriptedReply::text(status, body, contentType));
        try {
            const Json record = await(m_api->get(QStringLiteral("/r")));
            QVERIFY2(!refused, "expected a refusal");
            QCOMPARE(fromStd(record.dump()), result);
        } catch (const ApiException &e) {
            QVERIFY2(refused, qPrintable(e.message));
            QCOMPARE(e.status, status);
            QCOMPARE(e.message, result);
            QCOMPARE(e.code.value_or(QStringLiteral("-")), code);
        }
    }

    // A service that could not be reached is never mistaken for a refusal, and the other way.
    void transportFailuresAreNotRefusals_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("connection refused") << 0;
        QTest::newRow("connection dropped without reply") << 1;
        QTest::newRow("cut in the middle of a 200 reply") << 2;
        QTest::newRow("cut in the middle of a 500 reply") << 3;
        QTest::newRow("closed before the announced length") << 4;
        QTest::newRow("cut in the middle of a large reply") << 5;
    }
    void transportFailuresAreNotRefusals() {
        QFETCH(int, fault);
        switch (fault) {
        case 0:
            QVERIFY(m_server->refuseConnections(true));
            break;
        case 1:
            m_server->on("GET", QStringLiteral("/t"), ScriptedReply::dropConnection());
            break;
        case 2:
            m_server->on("GET", QStringLiteral("/t"),
                         ScriptedReply::cutMidReply(200, QByteArray(R"({"runs":[1,2,3,4,5,6]})")));
            break;
        case 3:
            m_server->on("GET", QStringLiteral("/t"),
                         ScriptedReply::cutMidReply(500, QByteArray(R"({"error":"boom boom boom"})")));
            break;
        case 4:
            m_server->on("GET", QStringLiteral("/t"),
                         ScriptedReply::json(200, QByteArray(R"({"runs":[]})"))
                             .withHeader("Content-Length", "4000")
                             .withHeader("Connection", "close"));
            break;
        case 5: // Qt sometimes ends these without an error
            m_server->on(
                "GET", QStringLiteral("/t"),
                ScriptedReply::cutMidReply(200, "{\"pad\":\"" + QByteArray(800 * 1024, 'x') + "\"}"));
            break;
        }
        QVERIFY_THROWS_EXCEPTION(TransportError, await(m_api->get(QStringLiteral("/t"))));
    }

    // A half-open connection: no bytes either way for the inactivity limit ends the request as
    // not reached, for a request as for an upload whose reply never comes.
    void aStalledRequestEndsAtTheInactivityLimit_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("get") << false;
        QTest::newRow("upload") << true;
    }
    void aStalledRequestEndsAtTheInactivityLimit() {
        QFETCH(bool, upload);
        QCOMPARE(m_api->inactivityLimit(), std::chrono::milliseconds(30000));
        m_api->setInactivityLimit(std::chrono::milliseconds(300));
        m_server->on(upload ? "POST" : "GET", QStringLiteral("/t"), ScriptedReply::stall());
        QElapsedTimer took;
        took.start();
        if (upload)
            QVERIFY_THROWS_EXCEPTION(
                TransportError, await(m_api->upload(QStringLiteral("/t"),
                                                    {{QStringLiteral("otp"), QStringLiteral("1")}}, {})));
        else
            QVERIFY_THROWS_EXCEPTION(TransportError, await(m_api->get(QStringLiteral("/t"))));
        QVERIFY2(took.elapsed() < 5000, "the request waited for ever");
    }

    // A reply that is not the service's own is no answer, whatever the call: the service's
    // successes are JSON objects (or nothing at all), and it never redirects. A Wi-Fi portal
    // answers every request with its own page, or sends it to its login page.
    void repliesNotFromTheServiceAreNotReached_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        const QByteArray html = "text/html";
        const QByteArray json = "application/json";
        QTest::newRow("a portal's page")
            << 200 << QByteArray("<html><body>Wi-Fi sign-in</body></html>") << html;
        QTest::newRow("a portal's page as 201") << 201 << QByteArray("<html>Welcome</html>") << html;
        QTest::newRow("200 JSON list") << 200 << QByteArray("[1,2]") << json;
        QTest::newRow("200 plain text") << 200 << QByteArray("hello") << QByteArray("text/plain");
        QTest::newRow("200 broken utf-8") << 200 << QByteArray("{\"a\":\"\xff\"}") << json;
        QTest::newRow("200 only spaces") << 200 << QByteArray("  \n") << json;
        QTest::newRow("302 with a record") << 302 << QByteArray(R"({"moved":true})") << json;
        QTest::newRow("302 without a body") << 302 << QByteArray() << json;
        QTest::newRow("301 page") << 301 << QByteArray("<html>Moved</html>") << html;
        QTest::newRow("307 page") << 307 << QByteArray("<html>Moved</html>") << html;
    }
    void repliesNotFromTheServiceAreNotReached() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        const QByteArray login = m_server->origin().toUtf8() + "/login";
        m_server->on("GET", QStringLiteral("/t"),
                     ScriptedReply::text(status, body, contentType).withHeader("Location", login));
        m_server->on("POST", QStringLiteral("/t"),
                     ScriptedReply::text(status, body, contentType).withHeader("Location", login));
        m_server->on("GET", QStringLiteral("/login"),
                     ScriptedReply::json(200, QByteArray(R"({"login":true})")));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(m_api->get(QStringLiteral("/t"))));
        QVERIFY_THROWS_EXCEPTION(TransportError,
                                 await(m_api->get(QStringLiteral("/t"), Api::Expect::Record)));
        QVERIFY_THROWS_EXCEPTION(TransportError,
                                 await(m_api->postJson(QStringLiteral("/t"), Json::object())));
        QVERIFY_THROWS_EXCEPTION(
            TransportError,
            await(m_api->upload(QStringLiteral("/t"), {{QStringLiteral("otp"), QStringLiteral("1")}}, {})));
        // Never followed: the address the redirect names is not asked.
        QCOMPARE(m_server->requests("GET", QStringLiteral("/login")).size(), 0);
    }

    // An empty success is the service's answer with nothing in it (a 204), except where the
    // caller reads the record's members.
    void anEmptySuccessIsARecordOnlyWhereNoneIsRead() {
        m_server->on("GET", QStringLiteral("/t"), ScriptedReply::empty(200));
        QCOMPARE(fromStd(await(m_api->get(QStringLiteral("/t"))).dump()), QStringLiteral("{}"));
        QVERIFY_THROWS_EXCEPTION(TransportError,
                                 await(m_api->get(QStringLiteral("/t"), Api::Expect::Record)));
        m_server->on("GET", QStringLiteral("/r"), ScriptedReply::json(200, QByteArray(R"({"runs":[]})")));
        QVERIFY(await(m_api->get(QStringLiteral("/r"), Api::Expect::Record)).contains("runs"));
    }

    // A reply larger than any of the service's is not read whole: refused as not reached, by
    // the length it announces or by what it brings when it announces none.
    void aReplyLargerThanTheCeilingIsNotReached_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("reached");
        const qint64 most = Api::maxReplyBytes;
        QTest::newRow("at the ceiling") << 200 << most << true << true;
        QTest::newRow("at the ceiling, chunked") << 200 << most << false << true;
        QTest::newRow("a byte more") << 200 << most + 1 << true << false;
        QTest::newRow("a byte more, chunked") << 200 << most + 1 << false << false;
        QTest::newRow("far more, chunked") << 200 << 4 * most << false << false;
        QTest::newRow("a refusal far larger") << 500 << 2 * most << true << false;
    }
    void aReplyLargerThanTheCeilingIsNotReached() {
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(bool, reached);
        const QByteArray head = "{\"pad\":\"";
        const QByteArray tail = "\"}";
        const QByteArray record = head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
        ScriptedReply reply = ScriptedReply::json(status, record);
        if (!announced) {
            // Chunks of 64 KiB, as a streaming server sends a body of unknown length.
            QByteArray chunked;
            for (qsizetype at = 0; at < record.size(); at += 64 * 1024) {
                const QByteArray piece = record.mid(at, 64 * 1024);
                chunked += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            reply.body = chunked + "0\r\n\r\n";
            reply = reply.withHeader("Transfer-Encoding", "chunked");
        }
        m_server->on("GET", QStringLiteral("/big"), reply);
        if (reached)
            QCOMPARE(await(m_api->get(QStringLiteral("/big")), 30000).value("pad", std::string()).size(),
                     std::size_t(size - head.size() - tail.size()));
        else
            QVERIFY_THROWS_EXCEPTION(TransportError, await(m_api->get(QStringLiteral("/big")), 30000));
    }

    void uploadSendsFieldsThenTheFileInOrder() {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("door.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xff\xd8 jpeg bytes \xff\xd9"));
        file.close();

        m_api->setToken(QStringLiteral("tok"));
        m_server->on("POST", QStringLiteral("/api/v1/delivery/jobs/12/deliver"),
                     ScriptedReply::json(200, QByteArray(R"({"ok":true})")));
        const FormFields fields = {{QStringLiteral("otp"), QStringLiteral("123456")},
                                   {QStringLiteral("lat"), QStringLiteral("12.9716")},
                                   {QStringLiteral("lng"), QStringLiteral("77.5946")}};
        const Json reply =
            await(m_api->upload(QStringLiteral("/api/v1/delivery/jobs/12/deliver"), fields,
                                {{QStringLiteral("photo"), UploadFile{QStringLiteral("door.jpg"), photo}}}));
        QCOMPARE(reply.value("ok", false), true);

        const ScriptedRequest sent = m_server->last();
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok"));
        const auto parts = sent.parts();
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].name, QByteArray("otp"));
        QCOMPARE(parts[0].data, QByteArray("123456"));
        QCOMPARE(parts[1].name, QByteArray("lat"));
        QCOMPARE(parts[2].name, QByteArray("lng"));
        QCOMPARE(parts[3].name, QByteArray("photo"));
        QCOMPARE(parts[3].fileName, QByteArray("door.jpg"));
        QCOMPARE(parts[3].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[3].data, QByteArray("\xff\xd8 jpeg bytes \xff\xd9"));
    }

    // Extra headers ride along with the common ones; the form itself is unchanged.
    void uploadSendsExtraHeaders() {
        m_api->setToken(QStringLiteral("tok"));
        m_server->on("POST", QStringLiteral("/up"), ScriptedReply::json(200, QByteArray("{}")));
        await(m_api->upload(QStringLiteral("/up"), {{QStringLiteral("otp"), QStringLiteral("1")}}, {},
                            {{"Idempotency-Key", "1797411600000000-12"}}));
        const ScriptedRequest sent = m_server->last();
        QCOMPARE(sent.header("idempotency-key"), QByteArray("1797411600000000-12"));
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(sent.header("accept"), QByteArray("application/json"));
        // With an empty list of files the form holds just the otp field, and the extra header has
        // not slipped in as a part.
        QCOMPARE(sent.parts().size(), 1);
    }

    void uploadOfAnUnreadableFileIsATransportFailure() {
        QVERIFY_THROWS_EXCEPTION(
            UnreadableUploadFile,
            await(m_api->upload(
                QStringLiteral("/up"), {},
                {{QStringLiteral("photo"),
                  UploadFile{QStringLiteral("door.jpg"), QStringLiteral("/nonexistent/door.jpg")}}})));
        QCOMPARE(m_server->count(), 0);
    }

    void uploadRefusalIsDecoded() {
        m_server->on("POST", QStringLiteral("/up"),
                     ScriptedReply::json(422, QByteArray(R"({"error":"Wrong code","code":"otp"})")));
        try {
            await(m_api->upload(QStringLiteral("/up"), {{QStringLiteral("otp"), QStringLiteral("1")}}, {}));
            QFAIL("expected a refusal");
        } catch (const ApiException &e) {
            QCOMPARE(e.status, 422);
            QCOMPARE(e.message, QStringLiteral("Wrong code"));
            QCOMPARE(e.code, std::optional<QString>(QStringLiteral("otp")));
        }
    }

    // A photo far larger than any real one goes out from the disk as it is sent: the process
    // does not grow by anything near its size.
    void uploadStreamsLargeFilesFromDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.jpg"));
        constexpr qint64 size = 60 * 1024 * 1024;
        {
            // The inner scope closes the file and frees the block before memory is measured.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1024 * 1024, 'x');
            // Writes the same 1 MiB block 60 times, so making the file does not itself raise the
            // memory peak by its size.
            for (qint64 written = 0; written < size; written += block.size())
                file.write(block);
        }
        // The server lives in this same process, so a body it kept would count as growth and spoil
        // the measurement.
        m_server->setBodyLimit(1024 * 1024); // the server counts and hashes, and keeps nothing
        m_server->on("POST", QStringLiteral("/big"), ScriptedReply::json(200, QByteArray("{}")));

        // VmHWM is Linux's figure for the peak resident memory of the process. Being a peak, it
        // also shows a large buffer that was already freed when the second reading is taken.
        const qint64 before = testing::processMemoryBytes("VmHWM:");
        await(m_api->upload(QStringLiteral("/big"), {{QStringLiteral("otp"), QStringLiteral("1")}},
                            {{QStringLiteral("photo"), UploadFile{QStringLiteral("door.jpg"), path}}}),
              60000);
        const qint64 growth = testing::processMemoryBytes("VmHWM:") - before;

        // The boundaries, part headers and otp field come on top of the file, so a body sent whole
        // must be larger than the file alone.
        QVERIFY(m_server->last().bodySize > size);
        // A quarter of 60 MiB allows 15 MiB for buffers and noise, while loading the photo whole
        // would add about 60 MiB.
        QVERIFY2(growth < size / 4, qPrintable(QStringLiteral("peak grew by %1 bytes").arg(growth)));
    }
};

// The guiless main makes a QCoreApplication: the network needs its event loop, but no display. The
// include after it brings in the moc code that a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
