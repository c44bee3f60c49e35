#include "heap_trim.h"

#include <memory>
#include <QQuickWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void trimHeapAfterFirstFrame(QQuickWindow *window) {
#ifdef __GLIBC__
    if (!window)
        return;
    // Queued: the frame is swapped on the render thread, the trim runs on the window's own.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [swapped] {
            QObject::disconnect(*swapped);
            malloc_trim(0);
        },
        Qt::QueuedConnection);
#else
    Q_UNUSED(window);
#endif
}

void keepHeapSmall() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024); // also stops the size from rising
    mallopt(M_ARENA_MAX, 2);
#endif
}
