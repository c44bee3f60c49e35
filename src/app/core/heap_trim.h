// How much of the memory the application freed the C library keeps. Both do nothing where the C
// library has no such settings or calls.
#pragma once

class QQuickWindow;

// Gives the memory that start-up used and freed back to the system once the first frame is on
// the screen: reading the catalogue, the stores and the first screen's pictures leaves freed
// blocks that the C library keeps for later unless asked (about 3 MiB on Linux).
void trimHeapAfterFirstFrame(QQuickWindow *window);

// From now on, blocks of 256 KiB and more (pictures, painted layers, their blurs) are mapped from
// the system and go back to it when freed, instead of the C library raising that size as it goes
// and keeping them in the heap; and the threads share two heaps instead of one each, so what one
// thread freed is found by the others. About 1.3 MiB less held after start-up.
void keepHeapSmall();
