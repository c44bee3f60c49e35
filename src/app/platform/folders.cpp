#include "folders.h"

#include "platform_error.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString ensured(const QString &path) {
    if (path.isEmpty() || !QDir().mkpath(path))
        throw PlatformError("cannot create the folder " + path.toStdString());
    return path;
}

} // namespace

QString SystemFolders::appSupport() {
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString SystemFolders::temp() { return ensured(QDir::tempPath()); }

QString SystemFolders::roamingAppData() {
#ifdef Q_OS_WIN
    const QString base = qEnvironmentVariable("APPDATA");
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
#endif
    return ensured(base);
}
