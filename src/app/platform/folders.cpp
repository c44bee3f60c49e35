/*
 * Works out the per-user folders from Qt's standard locations and from environment variables.
 * Paths that pass through ensured exist on return, or PlatformError is thrown; the roaming and
 * updates folders of SystemFolders are only named. The environment rules are free functions that
 * take the variable lookup and the platform form as arguments, so either form can be run on any
 * system.
 */
#include "folders.h"

#include "platform_error.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// mkpath also makes missing parents and succeeds when the folder is already there. An empty path
// is how QStandardPaths says that it has no location.
QString ensured(const QString &path) {
    if (path.isEmpty() || !QDir().mkpath(path))
        throw PlatformError("cannot create the folder " + path.toStdString());
    return path;
}

} // namespace

QString Folders::cache() {
    return ensured(appSupport() + QStringLiteral("/cache"));
}

QString Folders::updates() {
    return temp() + QStringLiteral("/velk_updates");
}

QString SystemFolders::appSupport() {
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString SystemFolders::temp() { return ensured(QDir::tempPath()); }

QString SystemFolders::cache() {
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString SystemFolders::roamingAppData() {
#ifdef Q_OS_WIN
    constexpr bool windowsForm = true;
#else
    constexpr bool windowsForm = false;
#endif
    const QString base =
        roamingAppDataIn([](const char *name) { return qEnvironmentVariable(name); }, windowsForm);
    if (base.isEmpty())
        throw PlatformError("the environment names no per-user application-data folder");
    return base;
}

QString roamingAppDataIn(const std::function<QString(const char *)> &variable, bool windowsForm) {
    if (windowsForm)
        return variable("APPDATA");
    // Only a home that the environment names: without one there is no per-user folder to share.
    const QString config = variable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not absolute, so unset and relative
    // values both fall through to HOME. With XDG_CONFIG_HOME=conf and HOME=/home/a the result is
    // /home/a/.config.
    if (QDir::isAbsolutePath(config))
        return config;
    const QString home = variable("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

QString SystemFolders::updates() {
#ifdef Q_OS_WIN
    constexpr bool windowsForm = true;
#else
    constexpr bool windowsForm = false;
#endif
    const QString folder = updatesFolderIn([](const char *name) { return qEnvironmentVariable(name); },
                                           windowsForm, QDir::tempPath());
    if (folder.isEmpty())
        throw PlatformError("the environment names no per-user cache folder");
    return folder;
}

QString updatesFolderIn(const std::function<QString(const char *)> &variable, bool windowsForm,
                        const QString &windowsTemp) {
    if (windowsForm)
        return windowsTemp.isEmpty() ? QString() : windowsTemp + QStringLiteral("/velk_updates");
    QString cache = variable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) {
        const QString home = variable("HOME");
        if (home.isEmpty())
            return {};
        cache = home + QStringLiteral("/.cache");
    }
    // XDG_CACHE_HOME=/data/c gives /data/c/kalivo-delivery/velk_updates.
    return cache + QStringLiteral("/kalivo-delivery/velk_updates");
}
