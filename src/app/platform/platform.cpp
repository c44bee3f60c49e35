#include "platform.h"

#include "core/build_settings.h"
#include "desktop_pickers.h"
#include "geo_locator.h"
#include "keychain_secret_store.h"
#include "platform_error.h"
#include "sqlite_prefs.h"

#include <cstdio>
#include <exception>
#include <QDir>

namespace {

// Folders whose lookup failed: every question fails, so file work is skipped by its callers.
class UnavailableFolders final : public Folders {
public:
    QString appSupport() override { fail(); }
    QString temp() override { fail(); }
    QString roamingAppData() override { fail(); }

private:
    // [[noreturn]] lets the overrides above end without returning a value.
    [[noreturn]] static void fail() { throw PlatformError("the application folders are not available"); }
};

class UnavailableUrlOpener final : public UrlOpener {
    bool launch(const QUrl &) override { return false; }
};

// Pickers that cannot show anything: the partner can never choose, as after a cancel.
class UnavailableFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage() override { co_return std::nullopt; }
};

class UnavailablePhotoPicker final : public PhotoPicker {
public:
    QCoro::Task<std::optional<QString>> takePhoto(PhotoSize) override { co_return std::nullopt; }
};

// T is named by the call; both callables are deduced and may return a unique_ptr to a subclass.
// The fallback runs outside the try, so an exception from it reaches the caller.
template <typename T, typename Make, typename Fallback>
std::unique_ptr<T> registerFacility(const char *name, Make make, Fallback fallback) {
    try {
        return make();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Could not register the %s: %s\n", name, e.what());
    }
    return fallback();
}

} // namespace

Platform registerPlatform(QWindow *window, QQmlEngine *engine) {
    Platform p;
    p.version = {QStringLiteral(DROPLINE_VERSION), DROPLINE_BUILD_NUMBER};
    p.folders = registerFacility<Folders>(
        "application-support folder",
        [] {
            auto folders = std::make_unique<SystemFolders>();
            folders->appSupport();
            return folders;
        },
        [] { return std::make_unique<UnavailableFolders>(); });
    p.prefs = registerFacility<Prefs>(
        "preference store",
        [&] { return std::make_unique<SqlitePrefs>(p.folders->appSupport() + QStringLiteral("/prefs.db")); },
        [] { return std::make_unique<UnavailablePrefs>(); });
    p.urls = registerFacility<UrlOpener>(
        "URL opener", [] { return std::make_unique<DesktopUrlOpener>(); },
        [] { return std::make_unique<UnavailableUrlOpener>(); });
    p.secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("KALIVO Delivery"));
    p.clipboard = std::make_unique<SystemClipboard>();
    p.clock = std::make_unique<SystemClock>();
    p.lifecycle = std::make_unique<WindowLifecycle>(window);
    p.locator = std::make_unique<GeoLocator>();     // reaches the location service on first use only
    p.feedback = std::make_unique<SoundFeedback>(); // makes its sound on first use only
    p.files = registerFacility<FilePicker>(
        "file picker",
        [&] { return std::make_unique<QuickFilePicker>(QuickViews(window, engine), *p.prefs); },
        [] { return std::make_unique<UnavailableFilePicker>(); });
    p.photos = registerFacility<PhotoPicker>(
        "camera/image picker",
        [&] {
            return std::make_unique<DesktopPhotoPicker>(QuickViews(window, engine), *p.folders, *p.files);
        },
        [] { return std::make_unique<UnavailablePhotoPicker>(); });
    p.processes = std::make_unique<SystemProcesses>();
    p.window = std::make_unique<ToolkitWindowAttention>(window);
    p.notifier = makeDesktopNotifier(); // reaches the desktop's service with the first notice only
    return p;
}
