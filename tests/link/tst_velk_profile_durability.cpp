// The shared profile is replaced whole or not at all. A child keeps sharing profiles of very
// different sizes and is killed with SIGKILL at random moments; after every kill the file must
// be one whole profile: the last one whose write had finished, or the one under way, never a
// mix or a part of one. Every app of the family reads this file, so a torn one would empty the
// profile everywhere.
//
// DROPLINE_KILL_POINTS sets how many kills to make (40 by default; more by hand).
// DROPLINE_PROFILE_IN_PLACE=1 makes the child write over the file in place instead, which this
// test must then fail: the proof that it catches a torn file.
#include "core/json.h"
#include "velk_profile_names.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>
#include <random>

namespace {

int killPointsWanted() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("DROPLINE_KILL_POINTS", &ok);
    return ok && n > 0 ? n : 40;
}

struct Write {
    int run = -1;
    int index = -1;
    bool operator==(const Write &) const = default;
};

// Which write the file holds; nothing when it is not one whole profile of this test.
std::optional<Write> wholeProfileIn(const QByteArray &bytes) {
    const std::optional<Json> profile = parseObject(bytes);
    if (!profile || text(*profile, "_by") != QLatin1String("delivery") || !present(*profile, "_at") ||
        text(*profile, "vehicle") != QLatin1String("KA 01 AB 1234"))
        return std::nullopt;
    const QString name = text(*profile, "name");
    const QStringList parts = name.section(QLatin1Char('-'), 0, 1).split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    const Write write{parts[0].mid(1).toInt(), parts[1].mid(1).toInt()};
    if (name != profileName(write.run, write.index))
        return std::nullopt;
    return write;
}

} // namespace

class TestVelkProfileDurability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theProfileIsNeverTorn() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString file = data.path() + QStringLiteral("/roaming/KALIVO/profile.json");
        const bool inPlace = qEnvironmentVariableIntValue("DROPLINE_PROFILE_IN_PLACE") == 1;
        std::mt19937 random(491556);
        std::optional<Write> lastDone; // the last write that reported done, over all runs
        int kills = 0, runs = 0, midWrite = 0;
        const int wanted = killPointsWanted();
        while (kills < wanted) {
            QVERIFY2(runs < wanted * 3, "the child was not killed often enough");
            ++runs;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arguments{data.path(), QString::number(runs), QStringLiteral("400")};
            if (inPlace)
                arguments << QStringLiteral("in-place");
            child.start(QStringLiteral(VELK_PROFILE_CHILD), arguments);
            QVERIFY(child.waitForStarted());
            QTimer::singleShot(int(30 + random() % 250), &child, [&child] { child.kill(); });
            QDeadlineTimer deadline(20000);
            while (child.state() != QProcess::NotRunning && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            QVERIFY2(child.state() == QProcess::NotRunning, "the child hung");
            if (child.exitStatus() == QProcess::CrashExit)
                ++kills;
            else
                QCOMPARE(child.exitCode(), 0);

            std::optional<Write> started;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith("W "))
                    started = Write{runs, line.mid(2).toInt()};
                if (line.startsWith("D "))
                    lastDone = Write{runs, line.mid(2).toInt()};
            }
            const bool cutMidWrite = started && started != lastDone;
            midWrite += cutMidWrite ? 1 : 0;

            QFile profile(file);
            if (!lastDone) { // nothing finished yet: no file, or the one under way
                if (!profile.exists())
                    continue;
            }
            QVERIFY2(profile.open(QIODevice::ReadOnly), "a finished profile is gone");
            const QByteArray bytes = profile.readAll();
            const std::optional<Write> holds = wholeProfileIn(bytes);
            QVERIFY2(
                holds,
                qPrintable(
                    QStringLiteral("run %1: the profile is torn (%2 bytes)").arg(runs).arg(bytes.size())));
            QVERIFY2(*holds == lastDone || (cutMidWrite && *holds == started),
                     qPrintable(QStringLiteral("run %1: the profile holds write %2 of run %3")
                                    .arg(runs)
                                    .arg(holds->index)
                                    .arg(holds->run)));
            lastDone = holds; // a write cut after its rename counts as done
        }
        qInfo("%d kills in %d runs, %d of them in the middle of a write", kills, runs, midWrite);
    }
};

QTEST_GUILESS_MAIN(TestVelkProfileDurability)
#include "tst_velk_profile_durability.moc"
