#include "fuzz_run.h"

#include "app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

void ensureFuzzApplication() {
    // What the application notes about the replies it drops is no finding, and slows every input.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("delivery.*.info=false"));
        return true;
    }();
    Q_UNUSED(quiet);
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    Q_UNUSED(application);
}

FuzzRun &freshFuzzRun() {
    ensureFuzzApplication();
    static FuzzRun &run = *new FuzzRun; // never destroyed: it would outlive the application object
    run.reset();
    return run;
}

FuzzRun::FuzzRun()
    : platform(device.take()), api(serviceNetwork, origin()),
      session(api, *platform.prefs, *platform.secrets),
      jobs(*platform.prefs, *platform.clock, *platform.locator),
      queue(*platform.prefs, *platform.clock, *platform.folders),
      attention(session, queue, *platform.prefs, *platform.window, *platform.notifier),
      velkHttp(linkNetwork, origin(), *platform.clock) {
    reset();
}

FuzzRun::~FuzzRun() {
    navigator.closeAll();
    if (QCoreApplication::instance())
        settle();
}

void FuzzRun::clearFolders() {
    for (const char *name : {"support", "temp", "roaming", "cache"}) {
        QDir folder(device.folders->root.path() + QLatin1Char('/') + QLatin1String(name));
        folder.removeRecursively();
        folder.mkpath(QStringLiteral("."));
    }
}

void FuzzRun::reset() {
    navigator.closeAll();
    settle();
    root.reset();
    updater.reset();
    places.reset();
    help.reset();
    link.reset();
    registry.reset();
    content.reset();
    serviceNetwork.reset();
    linkNetwork.reset();
    device.prefs->values.clear();
    device.prefs->failing = false;
    device.prefs->reads.clear();
    device.urls->opened.clear();
    device.processes->started.clear();
    device.lifecycle->ended.clear();
    device.lifecycle->setExitHook({});
    device.clock->now = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

    const qint64 build = platform.version.buildNumber;
    // Short limits: nothing here waits on a clock, and an answer always comes at once.
    content = std::make_unique<VelkContent>(velkHttp, *platform.prefs, *platform.folders, build);
    registry = std::make_unique<VelkRegistry>(velkHttp, *platform.prefs, *content);
    link = std::make_unique<VelkLink>(*registry, velk, *platform.folders, *platform.clock, *platform.urls,
                                      origin());
    help = std::make_unique<VelkHelp>(velkHttp, *platform.prefs, *platform.urls);
    places = std::make_unique<VelkPlaces>(velkHttp, *platform.prefs, *platform.clock, *platform.urls);
    auto recording = std::make_unique<RecordingInstaller>();
    installer = recording.get();
    VelkUpdater::Limits limits;
    limits.beforeInstall = std::chrono::milliseconds(0);
    updater = std::make_unique<VelkUpdater>(*registry, *platform.prefs, *platform.folders,
                                            *platform.lifecycle, navigator, *platform.processes,
                                            std::move(recording), build, QByteArray(), limits);
    root = std::make_unique<DeliveryApp>(context());
}

AppContext FuzzRun::context() {
    return {platform,  api,       session,   jobs,  queue, drafts,  velk,
            navigator, attention, *registry, *link, *help, *places, *updater};
}
