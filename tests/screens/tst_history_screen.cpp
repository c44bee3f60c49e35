// The history page's controller on a fake device: one row per delivery with only the facts
// that are there, the empty list, and failures.
#include "i18n/i18n.h"
#include "screens/history_screen.h"
#include "support/app_fixture.h"
#include "support/await.h"

#include <QTest>

using testing::await;

namespace {
const QString historyPath = QStringLiteral("/api/v1/delivery/history");
const QString unreachable = QStringLiteral("Could not reach KALIVO — check your internet connection.");
} // namespace

class TestHistoryScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Borrowed from m_app: init() sets both again for each test, and they dangle once cleanup()
    // has reset it.
    ScriptedServer *m_server = nullptr;
    FakePlatform *m_device = nullptr;

    // The sign-in has to be stored before the app starts, so that it comes up signed in and
    // _load() runs for a known partner.
    AppRuntime *start() {
        m_app->storeSignedIn(jsonText("{'id':5,'business':'shop','name':'Ravi','active':true}"));
        return m_app->start();
    }

private Q_SLOTS:
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_server = m_app->server.get();
        m_device = m_app->device.get();
        // A request with no script of its own hangs instead of failing, so other start-up traffic
        // cannot end the session or add an error during a test.
        m_server->setFallback(ScriptedReply::stall());
    }
    void cleanup() { m_app.reset(); }

    void eachDeliveryShowsTheFactsThatAreThere_data() {
        QTest::addColumn<QByteArray>("delivery");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("amount");
        // The time is shown five and a half hours ahead of the UTC value sent: 10:30 becomes 16:00
        // on the same day.
        QTest::newRow("everything") << jsonText("{'order_no':'K-9','name':'Priya','delivered_at':'2026-12-"
                                                "16T10:30:00Z','area':'Indiranagar',"
                                                "'photo':true,'gps':true,'total':1499}")
                                    << QStringLiteral("K-9 · Priya")
                                    << QStringLiteral("16-12 16:00 · Indiranagar · 📷 · 📍")
                                    << QStringLiteral("₹1,499");
        // A total sent as text still counts as a number and gets two decimals, 99.5 becoming
        // ₹99.50, while a whole amount such as 1499 has none. A false photo and a missing gps both
        // give no mark.
        QTest::newRow("no time, no marks")
            << jsonText("{'order_no':'K-10','name':'Dev','area':'Koramangala','photo':false,'total':'99.5'}")
            << QStringLiteral("K-10 · Dev") << QStringLiteral("Koramangala") << QStringLiteral("₹99.50");
        // A time that cannot be parsed is left out, not shown raw. Only a real boolean earns a
        // mark, so the text 'true' gives no 📷, and a missing total reads ₹0.
        QTest::newRow("unreadable time, no area, marks as text")
            << jsonText("{'order_no':'K-11','name':'Dev','delivered_at':'soon','photo':'true','gps':true}")
            << QStringLiteral("K-11 · Dev") << QStringLiteral("📍") << QStringLiteral("₹0");
    }
    void eachDeliveryShowsTheFactsThatAreThere() {
        QFETCH(QByteArray, delivery);
        QFETCH(QString, title);
        QFETCH(QString, facts);
        QFETCH(QString, amount);
        AppRuntime *run = start();
        m_server->on("GET", historyPath, ScriptedReply::json(200, "{\"deliveries\":[" + delivery + "]}"));
        HistoryScreen screen(*run->root);
        await(screen._load());
        QCOMPARE(screen.rows().size(), 1);
        const QVariantMap row = screen.rows().first().toMap();
        QCOMPARE(row.value(QStringLiteral("title")).toString(), title);
        QCOMPARE(row.value(QStringLiteral("facts")).toString(), facts);
        QCOMPARE(row.value(QStringLiteral("amount")).toString(), amount);
        QVERIFY(screen.emptyText().isEmpty());
    }

    void anEmptyHistoryIsNotAFailure_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("empty");
        QTest::newRow("empty list") << QByteArray(R"({"deliveries":[]})") << 200 << QString()
                                    << QStringLiteral("No deliveries yet.");
        // A 200 reply without a usable list counts as a failure with the same text as no
        // connection; it must not pass for an empty history.
        QTest::newRow("no list") << QByteArray("{}") << 200 << unreachable << QString();
        QTest::newRow("list of the wrong kind")
            << QByteArray(R"({"deliveries":"none"})") << 200 << unreachable << QString();
        QTest::newRow("refused") << QByteArray(R"({"detail":"Not signed in."})") << 401
                                 << QStringLiteral("Not signed in.") << QString();
    }
    void anEmptyHistoryIsNotAFailure() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, empty);
        AppRuntime *run = start();
        m_server->on("GET", historyPath, ScriptedReply::json(status, reply));
        HistoryScreen screen(*run->root);
        await(screen._load());
        QCOMPARE(screen.errorText(), error);
        QCOMPARE(screen.emptyText(), empty);
        // An empty list is still data: hasData() is false only in the rows that expect an error.
        QCOMPARE(screen.hasData(), error.isEmpty());
    }

    // The page keeps what failed, not its words: a change of language says it in the new one.
    void theErrorFollowsTheLanguage_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("english");
        QTest::newRow("not reached") << ScriptedReply::dropConnection() << unreachable;
        QTest::newRow("a portal's page")
            << ScriptedReply::text(200, "<html>Wi-Fi</html>", "text/html")
            << QStringLiteral("Could not reach KALIVO — check your internet connection.");
    }
    void theErrorFollowsTheLanguage() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, english);
        AppRuntime *run = start();
        m_server->on("GET", historyPath, reply);
        HistoryScreen screen(*run->root);
        appLang().set(QStringLiteral("hi"));
        await(screen._load());
        QCOMPARE(screen.errorText(), t(english));
        appLang().set(QStringLiteral("ta"));
        QCOMPARE(screen.errorText(), t(english));
        QVERIFY(t(english) != english);
        appLang().set(QStringLiteral("en"));
        QCOMPARE(screen.errorText(), english);
    }

    void aFailedRefreshKeepsTheList() {
        AppRuntime *run = start();
        m_server->on("GET", historyPath,
                     ScriptedReply::json(
                         200, jsonText("{'deliveries':[{'order_no':'K-1','name':'A'},{'order_no':'K-2'}]}")));
        HistoryScreen screen(*run->root);
        await(screen._load());
        // The first load has to succeed before the connection goes, as the rule covers a list
        // already shown: both rows stay and the failure gives no error text.
        m_server->refuseConnections(true);
        await(screen._load());
        QCOMPARE(screen.rows().size(), 2);
        QVERIFY(screen.errorText().isEmpty());
    }
};

// Supplies main(), which runs the private slots and feeds each test the rows of its _data twin.
// The moc output is included below because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestHistoryScreen)
#include "tst_history_screen.moc"
