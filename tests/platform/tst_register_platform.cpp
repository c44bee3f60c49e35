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

class TestRegisterPlatform : public QObject {
    Q_OBJECT

    // Runs `work` with standard error going to a file, and gives what was written.
    template <typename Work> QByteArray capturedErrors(Work work) {
        QTemporaryFile capture;
        if (!capture.open())
            return "cannot capture";
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(capture.handle(), 2);
        work();
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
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

        const QList<QByteArray> lines = errors.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("Could not register the application-support folder: "), errors.constData());
        QVERIFY2(lines[1].startsWith("Could not register the preference store: "), errors.constData());

        QVERIFY_THROWS_EXCEPTION(PlatformError, platform.folders->appSupport());
        QVERIFY_THROWS_EXCEPTION(PrefsError, platform.prefs->getString(QStringLiteral("app_lang")));
        QVERIFY(platform.urls && platform.secrets && platform.clock && platform.lifecycle && platform.clipboard);
    }

    void aWorkingDeviceRegistersSilently() {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        Platform platform;
        const QByteArray errors = capturedErrors([&] { platform = registerPlatform(nullptr); });
        QCOMPARE(errors, QByteArray());
        platform.prefs->setString(QStringLiteral("app_lang"), QStringLiteral("hi"));
        QCOMPARE(platform.prefs->getString(QStringLiteral("app_lang")), std::optional<QString>(QStringLiteral("hi")));
        QVERIFY(QFile::exists(platform.folders->appSupport() + QStringLiteral("/prefs.db")));
    }
};

QTEST_GUILESS_MAIN(TestRegisterPlatform)
#include "tst_register_platform.moc"
