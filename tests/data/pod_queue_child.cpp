// The child of the durability test: a device that keeps proving deliveries. It restarts from its
// stored queue, sends what waits, then adds proofs with photos and sends every few of them, while
// the test kills it at random moments. It reports on standard output, one line at a time and
// flushed, where it is: "L<", "S<", "A< <oid>" when a step starts, and for every proof whose
// `add` returned: "ADDED <uid> <oid> <otp> <sha256 of the photo>".
//
// Usage: pod_queue_child <data folder> <service origin> <seed> <proofs>
#include "api/api.h"
#include "data/pod_queue.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/sqlite_prefs.h"

#include <cstdio>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>
#include <random>

namespace {

class DataFolders final : public Folders {
public:
    explicit DataFolders(QString root) : m_root(std::move(root)) {}
    QString appSupport() override { return m_root + QStringLiteral("/support"); }
    QString temp() override { return m_root + QStringLiteral("/temp"); }
    QString roamingAppData() override { return m_root + QStringLiteral("/roaming"); }

private:
    QString m_root;
};

void say(const QByteArray &line) {
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QCoro::Task<> prove(PodQueue &queue, Api &api, QString camera, quint32 seed, int proofs) {
    std::mt19937 random(seed);
    say("S<");
    const QList<qint64> restarted = co_await queue.sendAll(api);
    say("S> " + QByteArray::number(restarted.size()));
    QList<qint64> mine;
    for (int i = 0; i < proofs; ++i) {
        // Now and then a new proof for an order proved before replaces the old one.
        const qint64 oid =
            !mine.isEmpty() && random() % 10 == 0 ? mine[random() % mine.size()] : qint64(seed) * 1000 + i;
        mine << oid;
        const qsizetype size =
            random() % 20 == 0 ? 2 * 1024 * 1024 : qsizetype(8 * 1024 + random() % (200 * 1024));
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random());
        const QString photo = camera + QStringLiteral("/IMG_%1_%2.jpg").arg(seed).arg(i);
        QFile file(photo);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        const QByteArray sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        const QString otp = QString::number(100000 + random() % 900000);

        say("A< " + QByteArray::number(oid));
        const LocationFix at = random() % 4 == 0 ? LocationFix{} : LocationFix::at(12.9 + i * 1e-4, 77.6, 5);
        // Arguments made before the wait: GCC 12 miscompiles braced temporaries inside co_await.
        std::optional<UploadFile> taken = UploadFile{QStringLiteral("door.jpg"), photo};
        QString orderNo = QStringLiteral("KV-%1").arg(oid);
        co_await queue.add(at, oid, std::move(orderNo), otp, std::move(taken));
        const Json entry = queue.forOrder(oid).value_or(Json::object());
        say("ADDED " + QByteArray::fromStdString(entry.value("uid", std::string("?"))) + ' ' +
            QByteArray::number(oid) + ' ' + otp.toUtf8() + ' ' + sha);
        QFile::remove(photo); // the queue keeps its own copy

        if (i % 3 == 2) {
            say("S<");
            const QList<qint64> sent = co_await queue.sendAll(api);
            say("S> " + QByteArray::number(sent.size()));
        }
    }
    say("S<");
    co_await queue.sendAll(api);
    say("DONE");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: pod_queue_child <data folder> <origin> <seed> <proofs>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const char *sub : {"support", "temp", "camera"})
        QDir(root).mkpath(QLatin1String(sub));
    SqlitePrefs prefs(root + QStringLiteral("/support/prefs.db"));
    SystemClock clock;
    DataFolders folders(root);
    PodQueue queue(prefs, clock, folders);
    QNetworkAccessManager http;
    Api api(http, QString::fromLocal8Bit(argv[2]));

    say("L<");
    queue.load(QStringLiteral("7@durable")); // nothing to wait for inside
    say("L> " + QByteArray::number(queue.items().size()));
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        [](PodQueue &q, Api &a, QString camera, quint32 seed, int proofs, int *status) -> QCoro::Task<> {
            co_await prove(q, a, std::move(camera), seed, proofs);
            *status = 0;
            QCoreApplication::quit();
        }(queue, api, root + QStringLiteral("/camera"), quint32(std::atoi(argv[3])), std::atoi(argv[4]),
                                                                                       &status);
    });
    app.exec();
    return status;
}
