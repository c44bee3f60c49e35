// Scripted input for the frame benchmark: what a partner's hand does, as real events through the
// window, paced like a hand (a move every 16 ms) so the scene draws between them.
#pragma once

#include <functional>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace gestures {

// Lets the event loop run (frames draw) for `ms`.
void spin(int ms);
// Spins until `done` or `ms` have passed; whether it came true.
bool waitFor(const std::function<bool()> &done, int ms = 10000);

// The first visible item named `name` under `under` in the visual tree.
QQuickItem *find(QQuickItem *under, const QString &name);
// Waits for the item to show, then clicks its centre.
bool click(QQuickWindow &window, QQuickItem *root, const QString &name);
void key(QQuickWindow &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A finger or mouse thrown upwards (`dy` < 0 shows what is below) from `from`, over 6 moves.
void fling(QQuickWindow &window, QPoint from, int dy);
// Throws the list again and again, each time as the last throw slows down, for `seconds` or
// until it can go no further that way; `distance` < 0 shows what is below.
void flingFor(QQuickWindow &window, QQuickItem *list, QPoint at, int distance, int seconds);
// Down from the top for 15 s and back up to it.
void flingFromTop(QQuickWindow &window, QQuickItem *list, QPoint at, int distance);
// A slow drag by `delta` over `steps` moves, released without speed.
void drag(QQuickWindow &window, QPoint from, QPoint delta, int steps = 20);
// Two fingers around `centre` spreading from `from` to `to` pixels apart over `steps` moves.
void pinch(QQuickWindow &window, QPoint centre, int from, int to, int steps = 30);

} // namespace gestures
