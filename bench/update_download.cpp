// One download of an update archive by the updater's own `_download` (streamed to the disk and,
// with --sha256, checked against that digest), as the application does it, on the fake device.
// Prints the time, the memory the download added and the processor time it took (the whole
// process's, and that of this thread, where the application's window lives):
//
//   bench_update_download --url https://… --size BYTES [--sha256 HEX] [--ca PEM]
//   SECONDS 0.412 RSS_BEFORE_KIB 41234 PEAK_KIB 43120 CPU_S 0.310 MAIN_CPU_S 0.190
//
// The TLS machinery is warmed by one small request first, so the growth is the download's own.
// bench/update_download.py runs it beside curl on the same archive and prints the comparison.
#include "link/velk_content.h"
#include "link/velk_http.h"
#include "link/velk_install.h"
#include "link/velk_registry.h"
#include "link/velk_update.h"
#include "support/fake_platform.h"
#include "support/process_memory.h"
#include "ui/navigator.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <sys/resource.h>

namespace {

void trust(const QString &pemFile) {
    QFile pem(pemFile);
    if (!pem.open(QIODevice::ReadOnly))
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(pem.readAll(), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(config);
}

// The processor time (user and system) of the process or of this thread so far, in seconds.
double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Outcome {
    bool done = false;
    QString path;
    QString error;
};

// The download, ending the event loop when it has ended.
QCoro::Task<> startDownload(VelkUpdater &updater, VelkUpdate offer, Outcome *outcome, QEventLoop *loop) {
    try {
        outcome->path = co_await updater._download(offer);
    } catch (const std::exception &e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
    loop->quit();
}

// A small request to the same origin, so that TLS is set up before the measurement.
void warmUp(const QUrl &url) {
    QNetworkAccessManager client;
    QNetworkRequest request(url.resolved(QUrl(QStringLiteral("/static/velk-apps.json"))));
    QNetworkReply *reply = client.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions(
        {{QStringLiteral("url"), QStringLiteral("the archive's https address"), QStringLiteral("url")},
         {QStringLiteral("size"), QStringLiteral("its size in bytes"), QStringLiteral("bytes")},
         {QStringLiteral("sha256"), QStringLiteral("its SHA-256 (hex)"), QStringLiteral("hex")},
         {QStringLiteral("ca"), QStringLiteral("an extra CA to trust (PEM)"), QStringLiteral("pem")}});
    options.process(app);
    const QUrl url(options.value(QStringLiteral("url")));
    if (options.isSet(QStringLiteral("ca")))
        trust(options.value(QStringLiteral("ca")));

    FakePlatform device;
    Platform platform = device.take();
    QNetworkAccessManager linkClient;
    VelkHttp http(linkClient, url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString(), *platform.clock);
    VelkContent content(http, *platform.prefs, *platform.folders, platform.version.buildNumber);
    VelkRegistry registry(http, *platform.prefs, content);
    Navigator navigator;
    VelkUpdater updater(registry, *platform.prefs, *platform.folders, *platform.lifecycle, navigator,
                        *platform.processes, makeVelkInstaller(*platform.processes),
                        platform.version.buildNumber, {}, VelkUpdater::Limits{});

    VelkUpdate offer;
    offer.app = *registry.velkAppById(velkSelfId());
    offer.build = platform.version.buildNumber + 1;
    offer.size = options.value(QStringLiteral("size")).toLongLong();
    offer.address = url.toString();
    offer.sha256 = options.value(QStringLiteral("sha256"));

    warmUp(url);
    testing::resetPeakMemory();
    const qint64 before = testing::processMemoryBytes("VmRSS:") / 1024;
    const double processBefore = processorSeconds(RUSAGE_SELF);
    const double threadBefore = processorSeconds(RUSAGE_THREAD);
    QElapsedTimer clock;
    clock.start();
    // The application's own kind of event loop, which sleeps until there is something to do.
    QEventLoop loop;
    Outcome outcome;
    startDownload(updater, offer, &outcome, &loop);
    if (!outcome.done)
        loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double process = processorSeconds(RUSAGE_SELF) - processBefore;
    const double thread = processorSeconds(RUSAGE_THREAD) - threadBefore;
    if (!outcome.error.isEmpty()) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(outcome.error));
        return 1;
    }
    if (QFileInfo(outcome.path).size() != offer.size) {
        std::fprintf(stderr, "the archive has the wrong size\n");
        return 1;
    }
    std::printf("SECONDS %.3f RSS_BEFORE_KIB %lld PEAK_KIB %lld CPU_S %.3f MAIN_CPU_S %.3f\n", seconds,
                before, testing::processMemoryBytes("VmHWM:") / 1024, process, thread);
    return 0;
}
