// The window's lifecycle as the application sees it: in the foreground, in the background.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class Lifecycle : public QObject {
    Q_OBJECT
public:
    enum class State { Resumed, Paused };
    Q_ENUM(State)

    using QObject::QObject;
    State state() const { return m_state; }
    // Reports a change; repeats of the current state are not reported again.
    void report(State state);

Q_SIGNALS:
    void changed(Lifecycle::State state);

private:
    State m_state = State::Resumed;
};

// Follows a desktop window: minimised or hidden is the background, anything else the foreground.
// Losing the keyboard focus is not the background: the partner may look at another window while
// the jobs keep refreshing.
class WindowLifecycle final : public Lifecycle {
    Q_OBJECT
public:
    explicit WindowLifecycle(QWindow *window, QObject *parent = nullptr);

private:
    void follow();
    QPointer<QWindow> m_window;
};
