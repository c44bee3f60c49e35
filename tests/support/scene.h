// Finding and pressing the items of a scene in view tests.
#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace testing {

// The first item named `name` under `under`, the item itself included, searched through the
// visual tree: list delegates, popups in the overlay and repeated rows have no object parent.
QQuickItem *findItem(QQuickItem *under, const QString &name);
// Every item so named under `under`, in the order of the visual tree (a repeater's rows in their
// model's order).
QList<QQuickItem *> findItems(QQuickItem *under, const QString &name);

// Whether the item is drawn: it and every item that holds it visible and not wholly transparent.
bool shownOnScreen(const QQuickItem *item);

// Lets the window lay out and draw what just appeared, then clicks the item's centre. False
// when the item is missing or hidden.
[[nodiscard]] bool click(QQuickWindow &window, QQuickItem *item);

// Lets the window draw, then drags from near the top of the item straight down by `distance`, as
// a partner pulls a list to fetch it again. False when the item is missing or hidden.
[[nodiscard]] bool pullDown(QQuickWindow &window, QQuickItem *item, int distance = 200);

// Lets the window draw, then rolls a mouse wheel up by `notches` over the item's centre, as a
// partner at a desk pulls a list. Each call is a gesture of its own: its events are stamped a
// moment apart, and a pause longer than a gesture's after those of the call before. False when
// the item is missing or hidden.
[[nodiscard]] bool wheelUp(QQuickWindow &window, QQuickItem *item, int notches = 2);

} // namespace testing
