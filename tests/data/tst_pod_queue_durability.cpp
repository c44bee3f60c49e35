// A delivery proved at the door is never lost. A child process keeps adding proofs with photos
// and sending them to a scripted service, and is killed with SIGKILL at random moments: at a
// random time (inside `add`, inside a save, inside a send pass), while the service reads an
// upload, or just after the service answered and before the child saved. After every kill the
// queue is loaded as at a restart, and every proof whose `add` had returned must still be queued,
// with its photo copy whole, or have been taken by the service with the same code and photo.
//
// DROPLINE_KILL_POINTS sets how many kills to make (50 by default; more by hand).
#include "data/pod_queue.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/sqlite_prefs.h"
#include "support/await.h"
#include "support/scripted_server.h"

#include <map>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>

using testing::await;

namespace {

const QString kScope = QStringLiteral("7@durable");

struct Proof {
    qint64 oid = 0;
    QByteArray otp;
    QByteArray sha;
    int order = 0; // when its add returned, across all runs
};

struct Taken {
    qint64 oid = 0;
    QByteArray otp;
    QByteArray photoSha; // empty when the upload had no photo
};

class DataFolders final : public Folders {
public:
    explicit DataFolders(QString root) : m_root(std::move(root)) {}
    QString appSupport() override { return m_root + QStringLiteral("/support"); }
    QString temp() override { return m_root + QStringLiteral("/temp"); }
    QString roamingAppData() override { return m_root + QStringLiteral("/roaming"); }

private:
    QString m_root;
};

QByteArray sha256Of(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

qint64 microsOf(const QString &uid) {
    return uid.section(QLatin1Char('-'), 0, 0).toLongLong();
}

int killPointsWanted() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("DROPLINE_KILL_POINTS", &ok);
    return ok && n > 0 ? n : 50;
}

} // namespace

class TestPodQueueDurability : public QObject {
    Q_OBJECT

    enum class Kill { AtRandomTime, InsideAdd, WhileUploading, AfterTheAnswer };

    QTemporaryDir m_data;
    ScriptedServer m_server;
    std::mt19937 m_random{491556};
    std::map<QString, Proof> m_added; // uid → proof, from every run
    std::map<QString, Taken> m_taken; // uid → what the service accepted
    int m_addedCount = 0;

    // Scripts the service's answer to each upload as it arrives: mostly taken, sometimes refused,
    // a refused token, or no answer at all.
    void answer(const ScriptedRequest &request, QProcess *child, bool *killed, Kill kill, int killAtUpload,
                int &uploads) {
        static const QRegularExpression deliver(QStringLiteral("^/api/v1/delivery/jobs/(-?\\d+)/deliver$"));
        const auto match = deliver.match(request.path);
        if (!match.hasMatch() || !request.complete)
            return;
        ++uploads;
        const int roll = int(m_random() % 100);
        ScriptedReply reply = ScriptedReply::json(200, QByteArray("{}"));
        if (roll >= 95)
            reply = ScriptedReply::dropConnection();
        else if (roll >= 90)
            reply = ScriptedReply::json(401, QByteArray(R"({"error":"Sign in again"})"));
        else if (roll >= 84)
            reply = ScriptedReply::json(502, QByteArray("bad gateway"));
        else if (roll >= 77)
            reply = ScriptedReply::json(422, QByteArray(R"({"error":"Wrong code","code":"otp"})"));
        m_server.once("POST", request.path, reply);
        if (reply.status == 200 && reply.fault == ScriptedReply::Fault::None) {
            Taken taken;
            taken.oid = match.captured(1).toLongLong();
            for (const auto &part : request.parts()) {
                if (part.name == "otp")
                    taken.otp = part.data;
                if (part.name == "photo")
                    taken.photoSha = QCryptographicHash::hash(part.data, QCryptographicHash::Sha256).toHex();
            }
            m_taken[QString::fromUtf8(request.header("idempotency-key"))] = taken;
        }
        if (uploads == killAtUpload && child->state() != QProcess::NotRunning) {
            if (kill == Kill::WhileUploading) {
                *killed = true;
                child->kill();
            } else if (kill == Kill::AfterTheAnswer) { // the answer goes out first; the child then saves
                QTimer::singleShot(int(m_random() % 6), child, [child, killed] {
                    *killed = true;
                    child->kill();
                });
            }
        }
    }

    // Loads the queue as a restart would and checks every promise; gives the number of entries.
    int checkAfterRestart() {
        SqlitePrefs prefs(m_data.path() + QStringLiteral("/support/prefs.db"));
        [&] { QVERIFY2(prefs.movedAside().isEmpty(), "the preference store was broken by a kill"); }();
        SystemClock clock;
        DataFolders folders(m_data.path());
        PodQueue queue(prefs, clock, folders);
        await(queue.load(kScope));

        std::map<QString, Json> queued;
        const QString support = QFileInfo(folders.appSupport()).canonicalFilePath();
        for (const Json &entry : queue.items()) {
            const QString uid = text(entry, "uid");
            queued[uid] = entry;
            const Json *photo = member(entry, "photo");
            if (!photo || !photo->is_string()) {
                qWarning("queued proof %s has no photo", qPrintable(uid));
                return -1;
            }
            const QString path = fromStd(photo->get<std::string>());
            // Every photo a queued proof names is the queue's own copy, there and whole.
            const QFileInfo copy(path);
            if (!copy.exists() || copy.canonicalPath() != support ||
                !copy.fileName().startsWith(QLatin1String("pod_"))) {
                qWarning("queued proof %s names a missing photo copy %s", qPrintable(uid), qPrintable(path));
                return -1;
            }
            if (const auto it = m_added.find(uid); it != m_added.end()) {
                if (sha256Of(path) != it->second.sha || text(entry, "otp").toUtf8() != it->second.otp) {
                    qWarning("queued proof %s is not what was added", qPrintable(uid));
                    return -1;
                }
            }
        }
        // What the service took is what was added, photo included.
        for (const auto &[uid, taken] : m_taken) {
            if (taken.photoSha.isEmpty()) {
                qWarning("proof %s reached the service without its photo", qPrintable(uid));
                return -1;
            }
            if (const auto it = m_added.find(uid);
                it != m_added.end() && (it->second.sha != taken.photoSha || it->second.otp != taken.otp)) {
                qWarning("proof %s reached the service changed", qPrintable(uid));
                return -1;
            }
        }
        // The latest proof of every order is still queued or was taken; an older one may have been
        // replaced by design, and a newer one whose add had not reported yet counts too.
        std::map<qint64, QString> latest;
        for (const auto &[uid, proof] : m_added) {
            const auto it = latest.find(proof.oid);
            if (it == latest.end() || m_added[it->second].order < proof.order)
                latest[proof.oid] = uid;
        }
        for (const auto &[oid, uid] : latest) {
            if (queued.count(uid) || m_taken.count(uid))
                continue;
            // A newer proof of the order whose add had not reported when the child died, queued or
            // since taken by the service.
            const bool newerQueued = std::any_of(queued.begin(), queued.end(), [&](const auto &q) {
                return q.second.value("oid", qint64(0)) == oid && microsOf(q.first) > microsOf(uid);
            });
            const bool newerTaken = std::any_of(m_taken.begin(), m_taken.end(), [&](const auto &t) {
                return t.second.oid == oid && microsOf(t.first) > microsOf(uid);
            });
            if (!newerQueued && !newerTaken) {
                qWarning("proof %s of order %lld was lost", qPrintable(uid), oid);
                return -1;
            }
        }
        return int(queue.items().size());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_data.isValid());
        QVERIFY(m_server.isListening());
        m_server.setBodyLimit(64 * 1024 * 1024);
    }

    void everyProofSurvivesKills() {
        const int wanted = killPointsWanted();
        std::map<QString, int> phases; // where the kills landed
        int kills = 0, runs = 0, sentTotal = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        while (kills < wanted) {
            QVERIFY2(runs < wanted * 3, "the child was not killed often enough");
            ++runs;
            const auto kill = Kill(m_random() % 4);
            const int killAtUpload = 1 + int(m_random() % 4);
            int uploads = 0;
            bool killed = false; // by this test; any other end of the child is a crash

            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("delivery.*.info=false"));
            child.setProcessEnvironment(env);
            const auto connection = connect(&m_server, &ScriptedServer::requestReceived, this,
                                            [&](const ScriptedRequest &request) {
                                                answer(request, &child, &killed, kill, killAtUpload, uploads);
                                            });
            child.start(QStringLiteral(POD_QUEUE_CHILD),
                        {m_data.path(), m_server.origin(), QString::number(runs), QStringLiteral("30")});
            QVERIFY(child.waitForStarted());
            // Inside add: a few milliseconds after the child says it starts one (copy, sync, save).
            QByteArray output;
            const int killAtAdd = 1 + int(m_random() % 6);
            connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
                output += child.readAllStandardOutput();
                if (kill != Kill::InsideAdd || killed || output.count("\nA< ") < killAtAdd)
                    return;
                killed = true; // claimed now, done shortly
                QTimer::singleShot(int(m_random() % 20), &child, [&child] { child.kill(); });
            });
            if (kill == Kill::AtRandomTime)
                QTimer::singleShot(int(m_random() % 400), &child, [&child, &killed] {
                    killed = true;
                    child.kill();
                });
            QDeadlineTimer deadline(20000);
            while (child.state() != QProcess::NotRunning && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            disconnect(connection);
            QVERIFY2(child.state() == QProcess::NotRunning, "the child hung");

            // The proofs whose add returned, and where the child was when it died.
            QByteArray last;
            output += child.readAllStandardOutput();
            for (const QByteArray &line : output.split('\n')) {
                if (line.isEmpty())
                    continue;
                last = line;
                if (line.startsWith("ADDED ")) {
                    const QList<QByteArray> f = line.split(' ');
                    QCOMPARE(f.size(), 5);
                    m_added[QString::fromUtf8(f[1])] = Proof{f[2].toLongLong(), f[3], f[4], ++m_addedCount};
                }
                if (line.startsWith("S> "))
                    sentTotal += line.mid(3).toInt();
            }
            if (child.exitStatus() == QProcess::CrashExit) {
                QVERIFY2(killed, "the child crashed by itself");
                ++kills;
                QString phase = QStringLiteral("between steps");
                if (last.startsWith("A<"))
                    phase = QStringLiteral("inside add (photo copy or save)");
                else if (last.startsWith("L<"))
                    phase = QStringLiteral("while loading");
                else if (last.startsWith("S<"))
                    phase = kill == Kill::WhileUploading ? QStringLiteral("while the service read an upload")
                            : kill == Kill::AfterTheAnswer
                                ? QStringLiteral("after an answer, before the save")
                                : QStringLiteral("inside a send pass");
                ++phases[phase];
            } else {
                QCOMPARE(child.exitCode(), 0);
            }
            const int queued = checkAfterRestart();
            QVERIFY2(queued >= 0, "a promise was broken; see the warning above");
        }
        qInfo("%d kills in %d runs (%.1f s): %d proofs added, %zu taken by the service, %d queued at the end",
              kills, runs, elapsed.elapsed() / 1000.0, m_addedCount, m_taken.size(), checkAfterRestart());
        for (const auto &[phase, count] : phases)
            qInfo("  %3d kills %s", count, qPrintable(phase));
        Q_UNUSED(sentTotal);
    }
};

QTEST_GUILESS_MAIN(TestPodQueueDurability)
#include "tst_pod_queue_durability.moc"
