/*
 * Shrinks a frame by its margins: a width of 100 with side margins of 8 gives 84, a width of 10
 * gives 1.
 */
#include "window_placement.h"

#include <algorithm>

QRect innerGeometry(const QRect &frame, const QMargins &frameMargins) {
    const int left = std::max(0, frameMargins.left());
    const int top = std::max(0, frameMargins.top());
    const int right = std::max(0, frameMargins.right());
    const int bottom = std::max(0, frameMargins.bottom());
    return QRect(frame.x() + left, frame.y() + top, std::max(1, frame.width() - left - right),
                 std::max(1, frame.height() - top - bottom));
}
