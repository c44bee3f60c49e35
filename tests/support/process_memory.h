// This process's memory as Linux counts it, for the memory checks of tests and benchmarks:
// /proc/self/status read by field ("VmRSS:" now, "VmHWM:" the peak) and the peak started over.
#pragma once

#include <QByteArray>
#include <QFile>

namespace testing {

// The field's value in bytes; -1 where the system does not tell.
inline qint64 processMemoryBytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// From here on, "VmHWM:" counts the peak anew.
inline void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace testing
