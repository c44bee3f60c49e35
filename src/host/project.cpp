/*
 * Builds the paths by joining names onto the program's folder, without checking that they exist;
 * the library's extension is chosen at compile time.
 */
#include "project.h"

#include <QDir>

Project Project::fromProgramFolder(const QString &programFolder, QByteArrayList arguments) {
    Project p;
    p.dataFolder = QDir(programFolder).filePath(QStringLiteral("data"));
    p.assetsPath = p.dataFolder + QStringLiteral("/assets");
    p.icuDataPath = p.dataFolder + QStringLiteral("/icudtl.dat");
#ifdef Q_OS_WIN
    p.appLibrary = p.dataFolder + QStringLiteral("/app.dll");
#else
    p.appLibrary = p.dataFolder + QStringLiteral("/app.so");
#endif
    p.arguments = std::move(arguments);
    return p;
}
