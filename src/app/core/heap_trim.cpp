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
