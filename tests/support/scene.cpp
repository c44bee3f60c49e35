#include "scene.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace testing {

// Depth first, so a match deep in an earlier child wins over a later sibling.
QQuickItem *findItem(QQuickItem *under, const QString &name) {
    if (!under)
        return nullptr;
    if (under->objectName() == name)
        return under;
    for (QQuickItem *child : under->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

bool shownOnScreen(const QQuickItem *item) {
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    }
    return true;
}

QList<QQuickItem *> findItems(QQuickItem *under, const QString &name) {
    QList<QQuickItem *> found;
    if (!under)
        return found;
    if (under->objectName() == name)
        found << under;
    for (QQuickItem *child : under->childItems())
        found << findItems(child, name);
    return found;
}

namespace {

// Lets the window lay out and draw what just appeared; false when the item is missing or hidden.
bool drawnAndShown(QQuickWindow &window, const QQuickItem *item) {
    if (!item || !item->isVisible())
        return false;
    // The spy is made before the update is requested, so the frame cannot slip by. No frame within
    // two seconds counts as not shown.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.update();
    return frames.wait(2000);
}

} // namespace

bool click(QQuickWindow &window, QQuickItem *item) {
    if (!drawnAndShown(window, item))
        return false;
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    return true;
}

bool pullDown(QQuickWindow &window, QQuickItem *item, int distance) {
    if (!drawnAndShown(window, item))
        return false;
    const QPoint from = item->mapToScene(QPointF(item->width() / 2, 40)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    constexpr int steps = 20;
    // Moves in small steps, as a finger does: a distance of 200 gives 20 moves of 10 pixels.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(&window, from + QPoint(0, distance * i / steps), 16);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(0, distance), 16);
    return true;
}

bool wheelUp(QQuickWindow &window, QQuickItem *item, int notches) {
    if (!drawnAndShown(window, item))
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    static quint64 stamp = 0; // in milliseconds, as the window system stamps its events
    stamp += 2000;
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(centre, window.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(stamp);
        stamp += 50;
        QCoreApplication::sendEvent(&window, &wheel);
    }
    return true;
}

} // namespace testing
