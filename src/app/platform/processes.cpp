/*
 * Answers questions about the running process from QCoreApplication and hands detached starts to
 * QProcess, keeping no state of its own.
 */
#include "processes.h"

#include <QCoreApplication>
#include <QProcess>

QString SystemProcesses::executable() {
    return QCoreApplication::applicationFilePath();
}

qint64 SystemProcesses::pid() {
    return QCoreApplication::applicationPid();
}

bool SystemProcesses::startDetached(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}
