// The host program with a stand-in application library: what it hands the library, when the
// window shows, and how the process ends.
#include "window_placement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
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
        QVERIFY2(out.contains("engine=1 hidden-at-start=1 title=KALIVO Delivery\n"), out.constData());
        QVERIFY2(out.contains("arg=--first\narg=दूसरा\narg=\n"), out.constData());
        QVERIFY2(!out.contains("dropline"), out.constData()); // not the program path
        QVERIFY2(out.contains("hidden-before-content=1"), out.constData());
        QVERIFY2(out.contains("shown-with-content=1"), out.constData());
    }

    // The whole window, frame included, covers (10, 10) 1280 x 720 before the application starts
    // and still when it shows; the inner area is that less the frame (the offscreen platform
    // draws a frame of its own, so the rule is exercised here).
    void theFrameIsPlacedAtTheOriginWithTheWholeSize() {
        const QString program = install(QStringLiteral(FAKE_APP_PATH));
        QProcess *process = run(program, {});
        QVERIFY(process->waitForFinished(20000));
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        const QRegularExpression placed(
            QStringLiteral("frame=(-?\\d+),(-?\\d+) (\\d+)x(\\d+) inner=(-?\\d+),(-?\\d+) (\\d+)x(\\d+) "
                           "margins=(\\d+),(\\d+),(\\d+),(\\d+)"));
        const QRegularExpressionMatch m = placed.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        const auto n = [&m](int i) { return m.captured(i).toInt(); };
        const QRect frame(n(1), n(2), n(3), n(4));
        const QRect inner(n(5), n(6), n(7), n(8));
        const QMargins margins(n(9), n(10), n(11), n(12));
        QCOMPARE(frame, QRect(10, 10, 1280, 720));
        QVERIFY2(!margins.isNull(), "the platform drew no frame: the test shows nothing");
        QCOMPARE(inner, innerGeometry(frame, margins));
        QVERIFY2(out.contains(QStringLiteral("frame-when-shown=10,10 1280x720 inner=%1,%2 %3x%4\n")
                                  .arg(inner.x())
                                  .arg(inner.y())
                                  .arg(inner.width())
                                  .arg(inner.height())),
                 qPrintable(out));
    }

    // On X11 a window manager that frames windows itself says the frame's size only once the
    // window is on the screen: by the time the application shows, the whole frame is still at
    // (10, 10) with 1280 x 720, the inner area smaller by the frame the manager drew.
    void underAFramingWindowManagerTheFrameIsPlacedOnceKnown() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!xvfb.isEmpty() && !openbox.isEmpty(),
                 "needs Xvfb and openbox (scripts/setup.sh installs them)");

        QProcess server;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1600x900x24")});
        QVERIFY(server.waitForReadyRead(20000)); // the display number, once it accepts clients
        const QString display =
            QLatin1Char(':') + QString::fromLatin1(server.readAllStandardOutput().trimmed());
        auto stop = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished();
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        QProcess manager;
        manager.setProcessEnvironment(env);
        manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("echo ready")});
        auto stopManager = qScopeGuard([&manager] {
            manager.kill();
            manager.waitForFinished();
        });
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += manager.readAllStandardOutput()).contains("ready"),
                                  qPrintable(display + QLatin1Char(' ') + QString::fromLocal8Bit(said)),
                                  20000);

        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(install(QStringLiteral(FAKE_APP_PATH)), {});
        QVERIFY(host.waitForFinished(20000));
        const QString out = QString::fromUtf8(host.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral(
                    "frame-when-shown=(-?\\d+),(-?\\d+) (\\d+)x(\\d+) inner=(-?\\d+),(-?\\d+) (\\d+)x(\\d+)"))
                .match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        const auto n = [&m](int i) { return m.captured(i).toInt(); };
        const QRect frame(n(1), n(2), n(3), n(4));
        const QRect inner(n(5), n(6), n(7), n(8));
        QCOMPARE(frame, QRect(10, 10, 1280, 720));
        QVERIFY2(inner != frame, "the window manager drew no frame: the test shows nothing");
        QVERIFY(frame.contains(inner));
    }

    // The window carries the application icon in every size the build rendered.
    void theWindowHasTheApplicationIcon() {
        const QString program = install(QStringLiteral(FAKE_APP_PATH));
        QProcess *process = run(program, {});
        QVERIFY(process->waitForFinished(20000));
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        QStringList expected;
        for (const QByteArray &size : QByteArray(PNG_SIZES).split(','))
            expected << QString::fromLatin1(size) + QLatin1Char('x') + QString::fromLatin1(size);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("icon=([^\\n]*)")).match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QStringList sizes = m.captured(1).split(QLatin1Char(','));
        std::sort(sizes.begin(), sizes.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char('x'), 0, 0).toInt() < b.section(QLatin1Char('x'), 0, 0).toInt();
        });
        QCOMPARE(sizes, expected);
        // Read without asking the system's image plugins, which the window has no use for.
        QVERIFY2(out.contains(QStringLiteral("image-plugins-loaded=0")), qPrintable(out));
    }

    // Installed, the command in bin/ is a link to the program in its own folder; the program
    // still finds data/ beside itself, not beside the link.
    void startedThroughALinkTheProgramFindsItsDataFolder() {
        const QString program = install(QStringLiteral(FAKE_APP_PATH));
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        const QString link = m_dir.filePath(QStringLiteral("bin/dropline"));
        QFile::remove(link);
        QVERIFY(QFile::link(QStringLiteral("../dropline"), link));
        QProcess *process = run(link, {});
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->exitCode(), 0);
        QVERIFY(process->readAllStandardOutput().contains("engine=1"));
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
