// Pulling a list down with the mouse wheel: rolling the wheel up while the list already shows its
// top is the desktop form of dragging it down past its top. Two notches (or a trackpad stroke of
// the same length) within a moment of each other make one pull; a gesture that scrolled the list
// up to its top does not count, only what comes once the top is shown.
#pragma once

#include <optional>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QQuickItem>

// The count behind a wheel pull, apart from events and items so it can be tried with numbers.
class WheelPullGesture {
public:
    static constexpr int notch = 120;         // one notch of a wheel, in eighths of a degree
    static constexpr int pullLength = 2 * notch;
    static constexpr qint64 pauseMs = 400;    // a longer pause starts a new gesture

    // One wheel step: `delta` up (positive) or down, whether the list showed its top when the
    // step came, and the time since the step before. True when this step completes a pull.
    bool step(int delta, bool atTop, qint64 sinceLastMs);

private:
    int m_gathered = 0;
    bool m_pulled = false; // this gesture already pulled once
};

// Watches the wheel on a list (a Flickable) and emits `pulled` for a wheel pull. It only
// watches: the list still gets every wheel event. The time between steps is the time between
// the events as the partner made them (their timestamps), not as they were handled, so a busy
// moment of the application never splits one gesture in two.
class WheelPull : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit WheelPull(QObject *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

Q_SIGNALS:
    void targetChanged();
    void pulled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_target;
    WheelPullGesture m_gesture;
    std::optional<quint64> m_lastStep; // the timestamp of the step before, in milliseconds
};
