// The host program with a stand-in application library: what it hands the library, when the
// window shows, and how the process ends.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestHost : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A copy of the program with `library` (or nothing) as its data/app.so.
    QString install(const QString &library) {
        const QString program = m_dir.filePath(QStringLiteral("dropline"));
        QFile::remove(program);
        QFile::copy(QStringLiteral(DROPLINE_PATH), program);
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        const QString target = m_dir.filePath(QStringLiteral("data/app.so"));
        QFile::remove(target);
        if (!library.isEmpty())
            QFile::copy(library, target);
        return program;
    }

    QProcess *run(const QString &program, const QStringList &args) {
        auto *process = new QProcess(this);
        process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process->start(program, args);
        return process;
    }

private Q_SLOTS:
    void argumentsReachTheLibraryAndTheWindowShowsWithItsFirstFrame() {
        const QString program = install(QStringLiteral(FAKE_APP_PATH));
        QProcess *process = run(program, {QStringLiteral("--first"), QStringLiteral("दूसरा"), QString()});
        QVERIFY(process->waitForFinished(20000));
        const QByteArray out = process->readAllStandardOutput();
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0); // closing the window ends the process with 0
        QVERIFY2(out.contains("engine=1 hidden-at-start=1 size=1280x720 title=KALIVO Delivery\n"), out.constData());
        QVERIFY2(out.contains("arg=--first\narg=दूसरा\narg=\n"), out.constData());
        QVERIFY2(!out.contains("dropline"), out.constData()); // not the program path
        QVERIFY2(out.contains("hidden-before-content=1"), out.constData());
        QVERIFY2(out.contains("shown-with-content=1"), out.constData());
    }

    void aMissingLibraryEndsWithOneAndSaysWhy() {
        const QString program = install(QString());
        QProcess *process = run(program, {});
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->exitCode(), 1);
        QVERIFY(process->readAllStandardError().contains("Failed to create view controller.\n"));
    }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
