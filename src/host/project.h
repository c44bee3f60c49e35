// The project record of the host: the application folder, the paths below it, and the
// arguments handed to the application's entry point.
#pragma once

#include <QByteArrayList>
#include <QString>

struct Project {
    QString dataFolder;  // "data" beside the program
    QString assetsPath;  // the engine's assets
    QString icuDataPath; // kept for the record; Qt carries its own ICU
    QString appLibrary;  // the application library
    QByteArrayList arguments; // UTF-8, without the program path

    static Project fromProgramFolder(const QString &programFolder, QByteArrayList arguments);
};
