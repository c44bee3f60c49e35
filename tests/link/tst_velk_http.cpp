// The link layer's requests: the address with the minutes query, any status with its body, the
// limit on the whole request, a connection that fails, and the strict UTF-8 reading.
#include "link/velk_http.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <numeric>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>

using testing::await;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A ceiling no reply of these tests comes near.
constexpr qint64 kAnySize = 1024 * 1024;

// The body in chunks of 4 KiB, as a server sends a body of a length it does not announce.
ScriptedReply chunked(int status, const QByteArray &body) {
    QByteArray encoded;
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray piece = body.mid(at, 4096);
        encoded += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    ScriptedReply reply = ScriptedReply::text(status, encoded + "0\r\n\r\n");
    return reply.withHeader("Transfer-Encoding", "chunked");
}

} // namespace

class TestVelkHttp : public QObject {
    Q_OBJECT

    ScriptedServer m_server;
    FakeClock m_clock;
    QNetworkAccessManager m_client;

    // Makes a new object for each call. In await(http().get(...)) the temporary lasts until the
    // end of the full expression, so it is still there while the request runs.
    VelkHttp http() { return VelkHttp(m_client, m_server.origin(), m_clock); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.isListening()); }
    // Forgets the earlier requests, so that last() cannot hand a test the request of the one
    // before.
    void init() { m_server.clearRequests(); }

    void freshAddressesCarryTheMinutesSince1970() {
        // The 59 seconds have to vanish in whole minutes: 20803 days of 1440 minutes plus 540 for
        // nine o'clock make 29956860.
        m_clock.now = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 59), Qt::UTC);
        const QUrl fresh = http().freshUrl(u"/static/velk-apps.json"_s);
        QCOMPARE(fresh.path(), u"/static/velk-apps.json"_s);
        QCOMPARE(fresh.query(), u"t=%1"_s.arg(m_clock.now.toSecsSinceEpoch() / 60));
        QCOMPARE(fresh.query(), u"t=29956860"_s);
        // The plain address gets no minutes query; only freshUrl() adds one.
        QCOMPARE(http().url(u"/static/a/b.json"_s), QUrl(m_server.origin() + u"/static/a/b.json"_s));
    }

    // Each value stays one query component, whatever characters it holds.
    void queryValuesAreEncodedAsComponents_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << u"ta"_s << u"ta"_s;
        QTest::newRow("delimiters") << u"a&b=c#d+e"_s << u"a%26b%3Dc%23d%2Be"_s;
        QTest::newRow("space and slash") << u"x y/z"_s << u"x%20y%2Fz"_s;
        QTest::newRow("another script") << u"ഹ"_s << u"%E0%B4%B9"_s;
    }
    void queryValuesAreEncodedAsComponents() {
        QFETCH(QString, value);
        QFETCH(QString, sent);
        const QUrl address =
            http().url(u"/api/v1/apps/placements"_s, {{u"app"_s, u"delivery"_s}, {u"lang"_s, value}});
        QCOMPARE(address.toString(QUrl::FullyEncoded),
                 m_server.origin() + u"/api/v1/apps/placements?app=delivery&lang="_s + sent);
        m_server.once("GET", u"/api/v1/apps/placements"_s, ScriptedReply::json(200, QByteArray("{}")));
        await(http().get(address, 5s, kAnySize));
        QCOMPARE(m_server.last().query.queryItemValue(u"lang"_s, QUrl::FullyDecoded), value);
        QCOMPARE(m_server.last().query.queryItems().size(), 2);
    }

    void anyStatusComesWithItsBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ok") << 200 << QByteArray("{\"apps\":[]}");
        QTest::newRow("not found") << 404 << QByteArray("missing");
        QTest::newRow("server error, empty") << 503 << QByteArray();
    }
    void anyStatusComesWithItsBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server.once("GET", u"/x"_s, ScriptedReply::text(status, body));
        const VelkReply reply = await(http().get(http().url(u"/x"_s), 5s, kAnySize));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        QVERIFY(!m_server.last().hasHeader("authorization")); // never the partner's token
    }

    void noAnswerWithinTheLimitEndsTheRequest() {
        m_server.once("GET", u"/stalled"_s, ScriptedReply::stall());
        QElapsedTimer waited;
        waited.start();
        try {
            await(http().get(http().url(u"/stalled"_s), 200ms, kAnySize));
            QFAIL("a stalled request answered");
        } catch (const VelkRequestError &e) {
            QVERIFY(e.timedOut);
        }
        QVERIFY2(waited.elapsed() < 3000, "the limit did not end the request");
        m_server.stopStalling();
    }

    void aLateAnswerCountsAsNone() {
        m_server.once("GET", u"/late"_s, ScriptedReply::json(200, QByteArray("{}")).after(800));
        QVERIFY_THROWS_EXCEPTION(VelkRequestError,
                                 await(http().get(http().url(u"/late"_s), 200ms, kAnySize)));
    }

    void aBrokenExchangeIsNoAnswer_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("cut mid-reply") << ScriptedReply::cutMidReply(200, QByteArray(4000, 'x'));
        QTest::newRow("dropped") << ScriptedReply::dropConnection();
    }
    void aBrokenExchangeIsNoAnswer() {
        QFETCH(ScriptedReply, reply);
        m_server.on("GET", u"/broken"_s, reply);
        try {
            await(http().get(http().url(u"/broken"_s), 5s, kAnySize));
            QFAIL("a broken exchange answered");
        } catch (const VelkRequestError &e) {
            QVERIFY(!e.timedOut);
        }
    }

    void aRefusedConnectionIsNoAnswer() {
        QVERIFY(m_server.refuseConnections(true));
        QVERIFY_THROWS_EXCEPTION(VelkRequestError, await(http().get(http().url(u"/x"_s), 5s, kAnySize)));
        QVERIFY(m_server.refuseConnections(false));
    }

    // Every kind of request has its ceiling: a body larger than it is no answer, whether its
    // length was announced or not, and it is told apart from a time limit.
    void aReplyOverItsCeilingIsNoAnswer_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("answered");
        for (const char *how : {"get", "post", "download"}) {
            QTest::addRow("%s at the ceiling", how) << QString::fromLatin1(how) << 20000 << true << true;
            QTest::addRow("%s at the ceiling, chunked", how)
                << QString::fromLatin1(how) << 20000 << false << true;
            QTest::addRow("%s a byte over", how) << QString::fromLatin1(how) << 20001 << true << false;
            QTest::addRow("%s a byte over, chunked", how)
                << QString::fromLatin1(how) << 20001 << false << false;
            QTest::addRow("%s far over, chunked", how)
                << QString::fromLatin1(how) << 4000000 << false << false;
        }
    }
    void aReplyOverItsCeilingIsNoAnswer() {
        QFETCH(QString, how);
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(bool, answered);
        const QByteArray body(size, 'x');
        const ScriptedReply reply = announced ? ScriptedReply::text(200, body) : chunked(200, body);
        m_server.on("GET", u"/big"_s, reply);
        m_server.on("POST", u"/big"_s, reply);
        const QUrl address = http().url(u"/big"_s);
        QByteArray streamed;
        const auto request = [&]() -> QByteArray {
            if (how == QLatin1String("get"))
                return await(http().get(address, 10s, 20000)).body;
            if (how == QLatin1String("post"))
                return await(http().post(address, "{}", 10s, 20000)).body;
            const auto sink = [&streamed](const QByteArray &piece) {
                streamed += piece;
                return true;
            };
            const int status = await(http().download(address, 10s, 20000, sink));
            return status == 200 ? streamed : QByteArray("status ") + QByteArray::number(status);
        };
        try {
            const QByteArray got = request();
            QVERIFY2(answered, "a body over the ceiling was taken");
            QCOMPARE(got, body);
        } catch (const VelkRequestError &e) {
            QVERIFY2(!answered, e.what());
            QVERIFY(e.tooLarge);
            QVERIFY(!e.timedOut);
            QVERIFY(streamed.size() <= 20000);
        }
    }

    // A download hands a 200's body on piece by piece and keeps none of it; another answer's
    // body goes nowhere; a sink that refuses a piece ends the request.
    void aDownloadStreamsOnlyA200sBody() {
        const QByteArray body(300 * 1024, 'y');
        m_server.on("GET", u"/file"_s, chunked(200, body));
        m_server.on("GET", u"/missing"_s, ScriptedReply::text(404, "<html>Not found</html>", "text/html"));
        QList<qsizetype> pieces;
        const auto collect = [&pieces](const QByteArray &piece) {
            pieces << piece.size();
            return true;
        };
        QCOMPARE(await(http().download(http().url(u"/file"_s), 10s, kAnySize, collect)), 200);
        QVERIFY(pieces.size() > 1);
        QCOMPARE(std::accumulate(pieces.cbegin(), pieces.cend(), qsizetype(0)), body.size());

        pieces.clear();
        QCOMPARE(await(http().download(http().url(u"/missing"_s), 10s, kAnySize, collect)), 404);
        QVERIFY(pieces.isEmpty());

        const auto refuse = [](const QByteArray &) { return false; };
        try {
            await(http().download(http().url(u"/file"_s), 10s, kAnySize, refuse));
            QFAIL("a refused piece went unnoticed");
        } catch (const VelkRequestError &e) {
            QVERIFY(!e.tooLarge && !e.timedOut);
        }
    }

    void utf8IsReadStrictly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("text") << QByteArray("KALIVO ऐप्स ✓") << true;
        // Empty input is valid and gives an empty string, so callers have to test for a value and
        // not for text.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("a stray byte") << QByteArray("ab\xff") << false;
        // C0 AF spells the slash in two bytes where one is enough, ED A0 80 would be the surrogate
        // U+D800, and E2 82 lacks the third byte of its sequence.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("cut in a sequence") << QByteArray("\xe2\x82") << false;
    }
    void utf8IsReadStrictly() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::optional<QString> text = decodeUtf8Strictly(bytes);
        QCOMPARE(text.has_value(), valid);
        // Turning the text back into the same bytes shows that nothing was replaced or dropped on
        // the way.
        if (valid)
            QCOMPARE(text->toUtf8(), bytes);
    }

    // The three bytes of the mark come through as a character, U+FEFF, in front of the braces. A
    // caller that does not want it has to remove it.
    void aByteOrderMarkIsKept() {
        const QByteArray bytes("\xef\xbb\xbf{}");
        QCOMPARE(decodeUtf8Strictly(bytes)->toUtf8(), bytes);
    }
};

// Runs with an event loop for the network but without a GUI.
QTEST_GUILESS_MAIN(TestVelkHttp)
#include "tst_velk_http.moc"
