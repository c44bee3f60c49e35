/*
 * Sets two glibc allocator limits and, after the first swapped frame, asks once for free heap
 * memory to be returned.
 */
#include "heap_trim.h"

#include "first_frame.h"

#include <QQuickWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void trimHeapAfterFirstFrame(QQuickWindow *window) {
#ifdef __GLIBC__
    if (window)
        afterFirstFrame(window, window, [] { malloc_trim(0); });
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
