#include "wheel_pull.h"

#include <QWheelEvent>

bool WheelPullGesture::step(int delta, bool atTop, qint64 sinceLastMs) {
    if (sinceLastMs > pauseMs) { // a new gesture
        m_gathered = 0;
        m_pulled = false;
    }
    // A downward step, or a list away from its top, drops the partial sum but leaves m_pulled set,
    // so only a pause over 400 ms allows another pull.
    if (delta <= 0 || !atTop) {
        m_gathered = 0;
        return false;
    }
    if (m_pulled)
        return false;
    m_gathered += delta;
    if (m_gathered < pullLength)
        return false;
    m_pulled = true;
    m_gathered = 0;
    return true;
}

WheelPull::WheelPull(QObject *parent) : QObject(parent) {}

void WheelPull::setTarget(QQuickItem *target) {
    if (m_target == target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    Q_EMIT targetChanged();
}

bool WheelPull::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_target && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const quint64 at = wheel->timestamp();
        const qint64 since = m_lastStep && at > *m_lastStep ? qint64(at - *m_lastStep) : 0;
        m_lastStep = at;
        // Only up and down count; sideways strokes of a trackpad leave the count alone.
        const int delta = wheel->angleDelta().y();
        if (delta != 0 && m_gesture.step(delta, m_target->property("atYBeginning").toBool(), since))
            Q_EMIT pulled();
    }
    return false; // the list scrolls as it always does
}
