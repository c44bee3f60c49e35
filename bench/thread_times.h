// Processor time this process's threads have used, by what they do: the window's thread (the
// UI), the scene graph's render thread, the software rasterizer's threads (Mesa's llvmpipe,
// where the frame's pixels are drawn) and the pooled threads that paint layers. Read from
// /proc (Linux), in milliseconds; far steadier on a busy machine than the time on the clock.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

struct ThreadTimes {
    double ui = 0, render = 0, raster = 0, pool = 0, other = 0;

    ThreadTimes operator-(const ThreadTimes &o) const {
        return {ui - o.ui, render - o.render, raster - o.raster, pool - o.pool, other - o.other};
    }

    static ThreadTimes now() {
        ThreadTimes times;
        const QString pid = QString::number(::getpid());
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
                continue; // the thread has just ended
            const double ms = stat.readAll().split(' ').value(0).toDouble() / 1e6; // time on a processor
            const QByteArray name = comm.readAll().trimmed();
            if (tid == pid)
                times.ui += ms;
            else if (name == "QSGRenderThread")
                times.render += ms;
            else if (name.startsWith("llvmpipe"))
                times.raster += ms;
            else if (name.startsWith("Thread (pooled)"))
                times.pool += ms;
            else
                times.other += ms;
        }
        return times;
    }
};
