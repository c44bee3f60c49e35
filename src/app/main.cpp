#include "main.h"

#include "core/build_settings.h"
#include "core/heap_trim.h"
#include "core/log.h"
#include "core/startup_trace.h"
#include "i18n/catalog_translator.h"
#include "i18n/i18n.h"
#include "link/velk_hookup.h"
#include "link/velk_install.h"
#include "link/velk_verify.h"
#include "platform/platform_error.h"
#include "theme/hud_style.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QThreadPool>

namespace {

// A local HTTPS origin (the stand-in service) signs with its own development CA; a build made
// for it carries that certificate. Every other certificate is checked as usual.
void trustBuiltInCa() {
    QFile pem(QStringLiteral(":/certs/extra_ca.pem"));
    if (!pem.open(QIODevice::ReadOnly))
        return;
    const auto certificates = QSslCertificate::fromData(pem.readAll(), QSsl::Pem);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
}

// What the first frame needs from the system, set up on a pooled thread; otherwise the window's
// thread would do it while the root view is made. The toolkit guards it, so a user that comes
// early waits for the set-up instead of doing it twice. The font database (the system's font
// configuration and its list of fonts, about 20 ms) is read by the root view's first text; it is
// read while the catalogue and the session load. (The TLS library is not set up in advance: the
// first request, the first to need it, goes out once the window shows its first frame.)
void prepareFontsInBackground() {
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

// QtQuick's own QML types, known before the start first waits. The toolkit resolves the type of
// an item's accessibility properties once, the first time it looks for one: a screen reader that
// looks at the window while the start waits (for the catalogue, the session) would otherwise have
// it resolved before anything imported QtQuick, and no element would have a name for the run.
void importQtQuick(QQmlEngine &engine) {
    QQmlComponent quick(&engine);
    quick.setData("import QtQuick\nQtObject {}\n", QUrl());
    delete quick.create();
}

QQuickItem *makeRootView(QQmlEngine &engine, DeliveryApp &app, QQuickWindow *window) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Delivery/Root.qml")));
    if (!component.isReady()) // creating from a component that is not ready crashes in Qt 6.4
        throw PlatformError("cannot make the root view: " + component.errorString().toStdString());
    QObject *made =
        component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        delete made;
        throw PlatformError("cannot make the root view: " + component.errorString().toStdString());
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    if (window) {
        item->setParentItem(window->contentItem());
        item->setSize(window->contentItem()->size());
        QObject::connect(window->contentItem(), &QQuickItem::widthChanged, item,
                         [item, window] { item->setWidth(window->contentItem()->width()); });
        QObject::connect(window->contentItem(), &QQuickItem::heightChanged, item,
                         [item, window] { item->setHeight(window->contentItem()->height()); });
    }
    return item;
}

// The title the toolkit reports for the application follows the language; the window's caption
// stays the one the host gave it.
void followTitle(DeliveryApp &app) {
    QGuiApplication::setApplicationDisplayName(app.title());
    QObject::connect(&app, &DeliveryApp::titleChanged, &app,
                     [&app] { QGuiApplication::setApplicationDisplayName(app.title()); });
}

// The folder of the pictures' disk cache; none when the device gives no cache folder.
QString cacheFolder(Folders &folders) {
    try {
        return folders.cache();
    } catch (const std::exception &e) {
        qCInfo(lcLink) << "pictures are not kept on the device:" << e.what();
    }
    return {};
}

} // namespace

QString builtInOrigin() {
    return QStringLiteral(DROPLINE_ORIGIN);
}

AppRuntime::AppRuntime(Platform p, const QString &origin, QObject *parent)
    : QObject(parent), platform(std::move(p)), api(http, origin),
      session(api, *platform.prefs, *platform.secrets),
      jobs(*platform.prefs, *platform.clock, *platform.locator),
      queue(*platform.prefs, *platform.clock, *platform.folders), guard(session, jobs, queue),
      attention(session, queue, *platform.prefs, *platform.window, *platform.notifier),
      velkHttp(linkHttp, origin, *platform.clock),
      velkContent(velkHttp, *platform.prefs, *platform.folders, platform.version.buildNumber),
      velkRegistry(velkHttp, *platform.prefs, velkContent),
      velkLink(velkRegistry, velk, *platform.folders, *platform.clock, *platform.urls, origin),
      velkHelp(velkHttp, *platform.prefs, *platform.urls),
      velkPlaces(velkHttp, *platform.prefs, *platform.clock, *platform.urls),
      velkPictures(cacheFolder(*platform.folders)),
      velkUpdater(velkRegistry, *platform.prefs, *platform.folders, *platform.lifecycle, navigator,
                  *platform.processes, makeVelkInstaller(*platform.processes), platform.version.buildNumber,
                  velkUpdateKey(QStringLiteral(DROPLINE_UPDATE_KEY)), VelkUpdater::Limits{}) {}

AppRuntime::~AppRuntime() {
    navigator.closeAll();
    delete rootItem;
}

AppContext AppRuntime::context() {
    return {platform,  api,       session,      jobs,     queue,    drafts,     velk,
            navigator, attention, velkRegistry, velkLink, velkHelp, velkPlaces, velkUpdater};
}

QCoro::Task<AppRuntime *> startApp(Platform platform, QQmlEngine &engine, QQuickWindow *window,
                                   QString origin) {
    // 1. The UI binding: QML finds the application's modules and draws its controls in the HUD
    // style, and qsTr() goes through t().
    keepHeapSmall();
    prepareFontsInBackground();
    engine.addImportPath(QStringLiteral("qrc:/"));
    importQtQuick(engine);
    selectHudStyle();
    QCoreApplication::installTranslator(new CatalogTranslator(&engine));

    // 2. The catalogue and the saved language, before any text is shown.
    co_await initI18n(*platform.prefs);
    traceStartup("catalogue");

    // 3. and 4. The HTTP client and the service client.
    trustBuiltInCa();
    auto *run = new AppRuntime(std::move(platform), origin, &engine);
    const QPointer<AppRuntime> alive(run);
    // Pictures from the web load through the engine's own access, with the same trust.
    engine.setNetworkAccessManagerFactory(&run->velkPictures);

    // 5. The session, restored from the device.
    co_await run->session.init();
    if (!alive)
        co_return nullptr;
    traceStartup("session");

    // 6. Both stores for the partner's scope, loaded together.
    const QString scope = run->session.scope();
    auto jobsLoaded = run->jobs.load(scope);
    auto queueLoaded = run->queue.load(scope);
    co_await jobsLoaded;
    co_await queueLoaded;
    if (!alive)
        co_return nullptr;
    traceStartup("stores");

    // 7. Incoming links and the partner's own profile values for the family of apps.
    hookUpVelk(run->session, run->velkLink);

    // 8. The root of the user interface, rebuilt whole when the language changes.
    run->root = std::make_unique<DeliveryApp>(run->context());
    QObject::connect(&appLang(), &AppLang::changed, &engine, [&engine] { engine.retranslate(); });
    run->rootItem = makeRootView(engine, *run->root, window);
    followTitle(*run->root);
    traceStartup("root");
    co_return run;
}

void endFailedStartup(const std::exception &failure) {
    std::fprintf(stderr, "Start-up failed: %s\n", failure.what());
    // Start-up may fail before the host has entered its event loop, where exit() alone does
    // nothing; queued, the exit reaches the loop however early the failure came.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}
