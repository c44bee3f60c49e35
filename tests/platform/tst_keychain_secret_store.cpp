// The system keyring on a desktop without a session bus: every call reports the protected store
// unavailable, and none of them tries again to start a bus that the toolkit already found missing
// (each try launches `dbus-launch` and waits for it on the window's thread).
#include "platform/keychain_secret_store.h"

#include "../support/await.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testing::await;

class TestKeychainSecretStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_bin;
    QString m_launches; // one line per start of the stand-in dbus-launch

    int launches() const {
        QFile log(m_launches);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }

private Q_SLOTS:
    void initTestCase() {
        // A dbus-launch that only counts its starts and fails, first on the search path; a display
        // is named so that the bus libraries would try to start a bus at all.
        m_launches = m_bin.filePath(QStringLiteral("launches"));
        QFile launcher(m_bin.filePath(QStringLiteral("dbus-launch")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\necho launched >> '" + m_launches.toUtf8() + "'\nexit 1\n");
        launcher.close();
        QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", m_bin.path().toUtf8() + ":" + qgetenv("PATH"));
        qputenv("DISPLAY", ":99");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", m_bin.path().toUtf8()); // no "bus" socket in it

        // The toolkit's own connection, as its accessibility bridge makes it at the start.
        QVERIFY(!QDBusConnection::sessionBus().isConnected());
    }

    void everyCallReportsTheStoreUnavailableWithoutStartingABus() {
        const int before = launches();
        KeychainSecretStore store(QStringLiteral("com.velk.delivery.test"));
        const QString key = QStringLiteral("delivery.token");

        QVERIFY_THROWS_EXCEPTION(SecretStoreUnavailable, await(store.read(key)));
        QVERIFY_THROWS_EXCEPTION(SecretStoreUnavailable, await(store.write(key, QStringLiteral("secret"))));
        QVERIFY_THROWS_EXCEPTION(SecretStoreUnavailable, await(store.remove(key)));
        QCOMPARE(launches(), before);
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
