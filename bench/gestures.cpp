#include "gestures.h"

#include <cmath>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>

namespace gestures {

constexpr int kStepMs = 16;

// The loop sleeps until something happens: processEvents with a time limit never sleeps, and
// a harness that kept a processor busy the whole run would take it from the threads that draw.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int ms) {
    QDeadlineTimer deadline(ms);
    QTimer tick; // wakes the loop to look again when nothing else happens
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QQuickItem *find(QQuickItem *under, const QString &name) {
    if (!under || !under->isVisible())
        return nullptr;
    if (under->objectName() == name)
        return under;
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

bool click(QQuickWindow &window, QQuickItem *root, const QString &name) {
    QQuickItem *item = nullptr;
    if (!waitFor([&] { return (item = find(root, name)) && item->width() > 0; }))
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void key(QQuickWindow &window, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&window, Qt::Key(key), modifiers);
}

void fling(QQuickWindow &window, QPoint from, int dy) {
    // Events carry the time QTest gives them; each step says the 16 ms that really pass, so the
    // list reads the hand's true speed when it lets go.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from, kStepMs);
    constexpr int kMoves = 6;
    for (int i = 1; i <= kMoves; ++i) {
        QTest::mouseMove(&window, from + QPoint(0, dy * i / kMoves), kStepMs);
        spin(kStepMs);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy), kStepMs);
}

void drag(QQuickWindow &window, QPoint from, QPoint delta, int steps) {
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from, kStepMs);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(&window, from + delta * i / steps, kStepMs);
        spin(kStepMs);
    }
    spin(120); // still a moment: no throw
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, from + delta, 120);
}

void pinch(QQuickWindow &window, QPoint centre, int from, int to, int steps) {
    static QPointingDevice *touch = QTest::createTouchDevice();
    const auto at = [&](int i) { return QPoint((from + (to - from) * i / steps) / 2, 0); };
    QTest::touchEvent(&window, touch).press(0, centre - at(0)).press(1, centre + at(0));
    spin(16);
    for (int i = 1; i <= steps; ++i) {
        QTest::touchEvent(&window, touch).move(0, centre - at(i)).move(1, centre + at(i));
        spin(16);
    }
    QTest::touchEvent(&window, touch).release(0, centre - at(steps)).release(1, centre + at(steps));
}

// A hand throwing a list again and again, each time as the last throw slows down, for `seconds`
// or until the list can go no further that way; `distance` < 0 shows what is below.
void flingFor(QQuickWindow &window, QQuickItem *list, QPoint at, int distance, int seconds) {
    const char *const end = distance < 0 ? "atYEnd" : "atYBeginning";
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && !list->property(end).toBool()) {
        fling(window, at - QPoint(0, distance / 2), distance);
        waitFor(
            [&] {
                return !list->property("moving").toBool() ||
                       std::abs(list->property("verticalVelocity").toDouble()) < 1200;
            },
            1500);
    }
}

// Down from the top for a while and back up to it.
void flingFromTop(QQuickWindow &window, QQuickItem *list, QPoint at, int distance) {
    flingFor(window, list, at, -distance, 15);
    flingFor(window, list, at, distance, 60);
}

} // namespace gestures
