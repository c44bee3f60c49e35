// Modules loaded on first use: the media module is found beside the application library and
// answers; a module or function that is not there gives nothing, and the application library
// alone loads neither QtMultimedia nor libarchive, nor OpenSSL's crypto library (loaded by the
// first archive check).
#include "platform/app_modules.h"
#include "platform/feedback.h"
#include "platform/media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAppModules : public QObject {
    Q_OBJECT

    static bool mapped(const char *library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    }

private Q_SLOTS:
    // First, before anything here loads the module.
    void theApplicationLibraryLoadsNoLibraryItUsesLater() {
#ifndef Q_OS_LINUX
        QSKIP("reads the process's map of loaded libraries");
#endif
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("libarchive"));
        QVERIFY(!mapped("libcrypto"));
    }

    void theModulesAreBesideTheApplicationLibrary() {
        const QString folder = applicationLibraryFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY2(!QDir(folder).entryList({QStringLiteral("app.*")}, QDir::Files).isEmpty(), qPrintable(folder));
    }

    void theMediaModuleLoadsOnFirstUse() {
        Media *const loaded = media();
        QVERIFY(loaded);
        QCOMPARE(media(), loaded); // once
#ifdef Q_OS_LINUX
        QVERIFY(mapped("libQt6Multimedia"));
#endif
        loaded->hasCamera(); // answers, with or without a camera on this machine
    }

    // Without an audio output the sound is made and "played" without a sound or a failure.
    void theAlertSoundPlaysThroughTheModule() {
        SoundFeedback feedback;
        feedback.alertSound();
        feedback.alertSound();
        QTemporaryDir dir;
        QFile wav(dir.filePath(QStringLiteral("empty.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        const std::unique_ptr<AlertSound> sound = media()->alertSound(wav.fileName(), 0.5f);
        QVERIFY(sound);
        sound->play();
    }

    void aMissingModuleOrFunctionGivesNothing() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("module \"nowhere\" not loaded")));
        QVERIFY(!moduleFunction(QStringLiteral("nowhere"), "anything"));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("nowhere"))); // said once
        QVERIFY(!moduleFunction(QStringLiteral("nowhere"), "anything"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("module \"media\" has no nothing_here")));
        QVERIFY(!moduleFunction(QStringLiteral("media"), "nothing_here"));
        QVERIFY(moduleFunction(QStringLiteral("media"), DROPLINE_MEDIA_ENTRY));
    }
};

QTEST_MAIN(TestAppModules)
#include "tst_app_modules.moc"
