// The heap's settings: once they are made, a large block freed goes back to the system, even
// after larger blocks were freed before it (which, left alone, the C library takes as a sign to
// keep such blocks in its heap).
#include "core/heap_trim.h"

#include <cstdlib>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

class TestHeap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void largeBlocksAreMappedFromTheSystem() {
#ifndef __GLIBC__
        QSKIP("the C library has no such settings");
#else
        keepHeapSmall();
        for (int round = 0; round < 2; ++round) {
            void *picture = std::malloc(4 * 1024 * 1024); // a window-sized layer
            QVERIFY(picture);
            std::free(picture);
        }
        const size_t mappedBefore = mallinfo2().hblkhd;
        void *glow = std::malloc(512 * 1024);
        QVERIFY(glow);
        QVERIFY2(mallinfo2().hblkhd >= mappedBefore + 512 * 1024, "the block came from the heap");
        std::free(glow);
        QCOMPARE(mallinfo2().hblkhd, mappedBefore); // and went back to the system
#endif
    }
};

QTEST_MAIN(TestHeap)
#include "tst_heap.moc"
