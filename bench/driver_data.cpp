// Benchmarks of the driver data: sending a queued proof with a 50 MB photo (throughput against
// curl sending the same form to the same service, and the peak memory the send adds), taking in a
// jobs reply with 2,000 board jobs, and the money and time texts every list row writes.
#include "api/api.h"
#include "data/jobs.h"
#include "data/money.h"
#include "data/pod_queue.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prefs.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/process_memory.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTimer>

namespace {

void BM_SendProofWith50MBPhoto(benchmark::State &state) {
    QProcess service;
    service.start(QStringLiteral(UPLOAD_SERVICE), {});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000)) {
        state.SkipWithError("the upload service did not start");
        return;
    }
    const QByteArray port = service.readLine().trimmed().mid(5);
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port);

    FakeFolders folders;
    const QString photo = folders.temp() + QStringLiteral("/camera.jpg");
    constexpr qint64 size = 50 * 1024 * 1024;
    {
        QFile file(photo);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + 7);
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block);
    }
    FakePrefs prefs;
    SystemClock clock;
    QNetworkAccessManager http;
    Api api(http, origin);
    PodQueue queue(prefs, clock, folders);
    testing::await(queue.load(QStringLiteral("1@bench")));
    const QString url = origin + QStringLiteral("/api/v1/delivery/jobs/12/deliver");

    double appBest = 1e9, curlBest = 1e9;
    qint64 growthMost = 0;
    for (auto _ : state) {
        std::optional<UploadFile> taken = UploadFile{QStringLiteral("door.jpg"), photo};
        testing::await(queue.add(LocationFix::at(12.9716, 77.5946, 5), 12, QStringLiteral("KV-12"),
                                 QStringLiteral("482913"), std::move(taken)));
        testing::resetPeakMemory();
        const qint64 before = testing::processMemoryBytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const QList<qint64> sent = testing::await(queue.sendAll(api), 600000);
        const double appSeconds = timer.nsecsElapsed() / 1e9;
        growthMost = std::max(growthMost, testing::processMemoryBytes("VmHWM:") - before);
        if (sent != QList<qint64>{12}) {
            state.SkipWithError("the proof was not taken");
            break;
        }
        state.SetIterationTime(appSeconds);
        appBest = std::min(appBest, appSeconds);

        // The same form by curl, to the same service (no "Expect: 100-continue" wait).
        timer.restart();
        const int code = QProcess::execute(
            QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-H"),
             QStringLiteral("Expect:"), QStringLiteral("-F"), QStringLiteral("otp=482913"),
             QStringLiteral("-F"), QStringLiteral("lat=12.9716"), QStringLiteral("-F"),
             QStringLiteral("lng=77.5946"), QStringLiteral("-F"),
             QStringLiteral("photo=@") + photo +
                 QStringLiteral(";filename=door.jpg;type=application/octet-stream"),
             url});
        if (code != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        curlBest = std::min(curlBest, timer.nsecsElapsed() / 1e9);
    }
    const double mb = double(size) / (1024 * 1024);
    state.counters["app_MiB_per_s"] = mb / appBest;
    state.counters["curl_MiB_per_s"] = mb / curlBest;
    state.counters["app_vs_curl"] = curlBest / appBest;
    state.counters["peak_growth_MiB"] = double(growthMost) / (1024 * 1024);
    service.kill();
    service.waitForFinished();
}
BENCHMARK(BM_SendProofWith50MBPhoto)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Builds a reply whose board has the consecutive ids from `from` to `from + count - 1`, so two
// calls with overlapping ranges share jobs.
Json boardReply(int from, int count) {
    Json reply = Json::object();
    reply["runs"] = Json::array({{{"id", 1}, {"order_no", "KV-1"}}});
    Json board = Json::array();
    for (int id = from; id < from + count; ++id)
        board.push_back({{"id", id},
                         {"order_no", "KV-" + std::to_string(id)},
                         {"store", "Indiranagar 100 Feet Road"},
                         {"address", "12, 4th Cross, HAL 2nd Stage, Bengaluru 560038"},
                         {"distance_km", 3.4},
                         {"fee", 45},
                         {"items", 6},
                         {"cod", id % 3 == 0},
                         {"total", "1249.50"},
                         {"made_at", "2026-12-16T09:00:00Z"}});
    reply["board"] = std::move(board);
    reply["cash"] = {{"amount", 1250.5}, {"orders", 3}};
    return reply;
}

// A store that knows a board of 2,000 takes in the next one, half of it new.
void BM_ApplyReplyWith2000BoardJobs(benchmark::State &state) {
    FakePrefs prefs;
    SystemClock clock;
    FakeLocator locator;
    locator.enabled = false; // pings take no fix
    const Json first = boardReply(1, 2000);
    // Ids 1001 to 3000 against 1 to 2000 before: 1001 to 2000 are known and 2001 to 3000 are new,
    // which gives the 1,000 checked below.
    const Json next = boardReply(1001, 2000);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store in each iteration, because one that had already taken in the second reply
        // would find nothing new in it.
        Jobs jobs(prefs, clock, locator);
        jobs._apply(first);
        Json reply = next; // refresh hands its reply over; the copy is not the store's work
        state.ResumeTiming();
        jobs._apply(std::move(reply));
        benchmark::DoNotOptimize(jobs.newJobs());
        state.PauseTiming();
        if (jobs.newJobs() != 1000)
            state.SkipWithError("new jobs were not counted");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyReplyWith2000BoardJobs)->Unit(benchmark::kMillisecond);

void BM_Money(benchmark::State &state) {
    const double amounts[] = {0, 5, 12.5, 999.999, 123456, 1234567.891, -1234.5, 45, 1250.5, 99.99};
    // Runs on across iterations and wraps by the modulo, so the eleventh call takes the first
    // amount again and the reported time is an average over the mix.
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(money(amounts[i++ % std::size(amounts)]));
}
BENCHMARK(BM_Money);

void BM_Hm(benchmark::State &state) {
    // The forms vary on purpose for the parser: plain UTC, fractional seconds, and an offset,
    // where 18:29+02:00 is 16:29 UTC.
    const QString texts[] = {
        QStringLiteral("2024-06-01T10:00:00Z"), QStringLiteral("2026-12-16T09:00:00.123Z"),
        QStringLiteral("2024-06-01T18:29:00+02:00"), QStringLiteral("2024-06-01T20:00:00Z")};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hm(texts[i++ % std::size(texts)]));
}
BENCHMARK(BM_Hm);

} // namespace

int main(int argc, char **argv) {
    // Must exist before the benchmarks run, as their event processing, network access and child
    // processes rely on it.
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own flags, such as a filter, out of the arguments before the
    // run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
