// Gives the memory that start-up used and freed back to the system once the first frame is on
// the screen: reading the catalogue, the stores and the first screen's pictures leaves freed
// blocks that the C library keeps for later unless asked (about 3 MiB on Linux). Does nothing
// where the C library has no such call.
#pragma once

class QQuickWindow;

void trimHeapAfterFirstFrame(QQuickWindow *window);
