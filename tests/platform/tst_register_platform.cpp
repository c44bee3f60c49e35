// Registering the device's facilities: one that cannot be made is named in one line on standard
// error, and start-up goes on with a stand-in that fails every call.
#include "platform/platform.h"
#include "platform/platform_error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// The tests run registerPlatform() against a data folder chosen through XDG_DATA_HOME, and read
// both the platform it returns and the lines it writes to standard error. The environment belongs
// to the whole process, so each registration test sets that variable before it registers. The
// shared-folder tests need no registration: one passes its own variable lookup to
// roamingAppDataIn(), the other changes the real environment and puts it back.
class TestRegisterPlatform : public QObject {
    Q_OBJECT

    // Runs `work` with standard error going to a file, and gives what was written.
    template <typename Work> QByteArray capturedErrors(Work work) {
        QTemporaryFile capture;
        if (!capture.open())
            return "cannot capture";
        // Text still buffered from before must go out to the real standard error, not into the
        // capture.
        std::fflush(stderr);
        // This second descriptor keeps the real standard error open while 2 points at the file;
        // without it there would be nothing to restore.
        const int saved = dup(2);
        dup2(capture.handle(), 2);
        work();
        // Flushed before 2 is switched back, or buffered output of `work` would miss the file.
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
        // Descriptor 2 shared the file's position, which now stands after the last byte written;
        // reading from there would give nothing.
        capture.seek(0);
        return capture.readAll();
    }

private Q_SLOTS:
    void aFacilityThatCannotBeMadeIsNamedAndReplaced() {
        // The application-support folder would be below a plain file: it cannot be made.
        QTemporaryFile notAFolder;
        QVERIFY(notAFolder.open());
        qputenv("XDG_DATA_HOME", notAFolder.fileName().toUtf8());

        Platform platform;
        const QByteArray errors = capturedErrors([&] { platform = registerPlatform(nullptr); });

        // Trimming drops the last line break, which would otherwise add an empty third element.
        const QList<QByteArray> lines = errors.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("Could not register the application-support folder: "), errors.constData());
        QVERIFY2(lines[1].startsWith("Could not register the preference store: "), errors.constData());

        QVERIFY_THROWS_EXCEPTION(PlatformError, platform.folders->appSupport());
        QVERIFY_THROWS_EXCEPTION(PrefsError, platform.prefs->getString(QStringLiteral("app_lang")));
        QVERIFY(platform.urls && platform.secrets && platform.clock && platform.lifecycle && platform.clipboard);
    }

    void aWorkingDeviceRegistersSilently() {
        // Declared before the platform, so it is destroyed after it: the store is gone before its
        // folder is removed.
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        Platform platform;
        const QByteArray errors = capturedErrors([&] { platform = registerPlatform(nullptr); });
        QCOMPARE(errors, QByteArray());
        platform.prefs->setString(QStringLiteral("app_lang"), QStringLiteral("hi"));
        QCOMPARE(platform.prefs->getString(QStringLiteral("app_lang")), std::optional<QString>(QStringLiteral("hi")));
        QVERIFY(QFile::exists(platform.folders->appSupport() + QStringLiteral("/prefs.db")));
    }

    // The folder that the sibling apps share, as the environment names it.
    void theSharedFolderComesFromTheEnvironment_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("appData");
        QTest::addColumn<QString>("xdgConfig");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        const QString none;
        QTest::newRow("Windows") << true << QStringLiteral("C:\\Users\\asha\\AppData\\Roaming") << none << none
                                 << QStringLiteral("C:\\Users\\asha\\AppData\\Roaming");
        // On Windows neither XDG_CONFIG_HOME nor HOME is a fallback: without APPDATA the answer is
        // empty.
        QTest::newRow("Windows without APPDATA") << true << none << QStringLiteral("/x") << QStringLiteral("/h") << none;
        QTest::newRow("XDG config") << false << none << QStringLiteral("/home/asha/.cfg") << QStringLiteral("/home/asha")
                                    << QStringLiteral("/home/asha/.cfg");
        QTest::newRow("home") << false << QStringLiteral("/ignored") << none << QStringLiteral("/home/asha")
                              << QStringLiteral("/home/asha/.config");
        // A relative path does not count: "cfg" is passed over and HOME gives /home/asha/.config.
        QTest::newRow("relative XDG config") << false << none << QStringLiteral("cfg") << QStringLiteral("/home/asha")
                                             << QStringLiteral("/home/asha/.config");
        QTest::newRow("neither") << false << none << none << none << none;
    }
    void theSharedFolderComesFromTheEnvironment() {
        QFETCH(bool, windows);
        QFETCH(QString, appData);
        QFETCH(QString, xdgConfig);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        // Stands in for the environment, so the Windows rows run on any system.
        const auto variable = [&](const char *name) {
            const QByteArray n(name);
            return n == "APPDATA" ? appData : n == "XDG_CONFIG_HOME" ? xdgConfig : n == "HOME" ? home : QString();
        };
        QCOMPARE(roamingAppDataIn(variable, windows), expected);
    }

    void noHomeIsNoSharedFolder() {
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
        // Either variable alone would be enough to name a folder, so both have to go.
        qunsetenv("XDG_CONFIG_HOME");
        SystemFolders folders;
        QVERIFY_THROWS_EXCEPTION(PlatformError, folders.roamingAppData());
        qputenv("HOME", home);
        if (!config.isEmpty())
            qputenv("XDG_CONFIG_HOME", config);
    }
};

QTEST_GUILESS_MAIN(TestRegisterPlatform)
#include "tst_register_platform.moc"
