// Signing in against the stand-in service with the real service client and session: a demo
// link in its whole or as its token, the partner's record, the job lists, and HTTPS with the
// development CA.
#include "api/api.h"
#include "data/session.h"
#include "standin_process.h"
#include "support/await.h"
#include "support/fake_platform.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

using testing::await;

class TestE2eSignin : public QObject {
    Q_OBJECT

    StandinProcess m_standin;

    // Members are built in the order they are declared, whatever the initializer list says: device
    // before the platform taken from it, http before api, and session last because it is given api
    // and the platform's stores. They are destroyed in reverse, so session goes first.
    struct Client {
        explicit Client(const QString &origin)
            : api(http, origin), session(api, *platform.prefs, *platform.secrets) {}
        FakePlatform device;
        Platform platform = device.take();
        QNetworkAccessManager http;
        Api api;
        Session session;
    };

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so none of them runs against a service
    // that did not start.
    void initTestCase() { QVERIFY2(m_standin.start(), qPrintable(m_standin.error())); }
    void cleanupTestCase() { m_standin.stop(); }

    void signsInWithADemoLinkAndReadsTheJobs_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("tokenOnly");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<int>("runs");
        QTest::newRow("delivery partner, whole link")
            << QStringLiteral("gig") << false << QStringLiteral("Asha Verma") << true << 2;
        QTest::newRow("store rider, token part")
            << QStringLiteral("rider") << true << QStringLiteral("Ravi Kumar") << false << 1;
    }
    void signsInWithADemoLinkAndReadsTheJobs() {
        QFETCH(QString, role);
        QFETCH(bool, tokenOnly);
        QFETCH(QString, name);
        QFETCH(bool, partner);
        QFETCH(int, runs);
        QString link = m_standin.demoLink(role);
        // Checked before the link may be cut, so the token row proves the link's form too. Cutting
        // keeps what follows the last slash: ".../delivery/run/abc" becomes "abc".
        QVERIFY(link.contains(QStringLiteral("/delivery/run/")));
        if (tokenOnly)
            link = link.section(QLatin1Char('/'), -1);

        Client client(m_standin.origin());
        // The blanks and the line end around the link stand for a careless paste; sign-in has to
        // succeed in spite of them. No value means success, otherwise the result is the message to
        // show.
        QCOMPARE(await(client.session.signIn(QStringLiteral("  ") + link + QStringLiteral("\n"))),
                 std::nullopt);
        QCOMPARE(client.session.name(), name);
        QCOMPARE(client.session.partner(), partner);
        QVERIFY(client.session.active());
        QCOMPARE(client.session.business(), QStringLiteral("Green Leaf Mart"));
        QVERIFY(client.api.token().has_value());
        QVERIFY(await(client.session.refreshMe()));

        Json jobs = await(client.api.get(QStringLiteral("/api/v1/delivery/jobs")));
        QCOMPARE(int(jobs["runs"].size()), runs);
        QCOMPARE(int(jobs["waiting"].size()), 1);
        QVERIFY(jobs["board"].empty()); // offline: the board is closed
        QVERIFY(!jobs["codes"].empty());
        QVERIFY(jobs["cash"]["amount"].get<double>() > 0);
        for (const auto &run : jobs["runs"])
            QVERIFY(run["status"] == "dispatched");

        // The list is fetched again because the first reply was given while offline: the board
        // goes from 0 jobs to 3.
        if (partner) {
            QCOMPARE(await(client.session.setOnline(true)), std::nullopt);
            QVERIFY(client.session.online());
            jobs = await(client.api.get(QStringLiteral("/api/v1/delivery/jobs")));
            QCOMPARE(int(jobs["board"].size()), 3);
            // The service outlives this row, and the check above for an empty board needs the
            // partner offline.
            QCOMPARE(await(client.session.setOnline(false)), std::nullopt);
        }
    }

    void anUnknownLinkShowsTheServicesMessage() {
        Client client(m_standin.origin());
        const auto message =
            await(client.session.signIn(m_standin.origin() + QStringLiteral("/delivery/run/not-a-partner")));
        QVERIFY(message.has_value());
        QVERIFY(message->contains(QStringLiteral("not valid")));
        QVERIFY(!client.session.me().has_value());
    }

    void signsInOverHttpsWithTheDevelopmentCa() {
        StandinProcess secure;
        QVERIFY2(secure.start(StandinProcess::Tls::On), qPrintable(secure.error()));
        const QString link = secure.demoLink(QStringLiteral("gig"));
        QVERIFY(link.startsWith(secure.httpsOrigin()));

        { // Without the CA the certificate is not trusted, and the service cannot be reached.
            Client client(secure.httpsOrigin());
            QCOMPARE(await(client.session.signIn(link)), std::optional<QString>(Session::unreachable()));
        }

        // The default configuration holds for the whole process, so the old one is kept to be put
        // back.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        QFile pem(secure.caFile());
        QVERIFY(pem.open(QIODevice::ReadOnly));
        trusting.addCaCertificates(QSslCertificate::fromData(pem.readAll(), QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(trusting);
        Client client(secure.httpsOrigin());
        const auto result = await(client.session.signIn(link));
        // Put back before the result is compared: a failed QCOMPARE leaves the function at once,
        // and the added CA would stay trusted for whatever runs later.
        QSslConfiguration::setDefaultConfiguration(before);
        QCOMPARE(result, std::nullopt);
        QCOMPARE(client.session.name(), QStringLiteral("Asha Verma"));
    }
};

QTEST_GUILESS_MAIN(TestE2eSignin)
#include "tst_e2e_signin.moc"
