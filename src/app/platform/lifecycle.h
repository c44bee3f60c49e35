// The window's lifecycle as the application sees it: in the foreground, in the background.
#pragma once

#include <functional>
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

    // The one handler of an exit request (the partner closing the window): it runs before the
    // application ends, and the application ends after it whatever it does. A new hook replaces
    // the one before; an empty one removes it.
    void setExitHook(std::function<void()> hook) { m_exitHook = std::move(hook); }
    bool hasExitHook() const { return bool(m_exitHook); }
    // An exit was requested: runs the hook, if any; a failure of it is swallowed.
    void requestExit();
    // Ends the application at once with `code` (its event loop returns; the host then ends).
    virtual void endNow(int code);

Q_SIGNALS:
    void changed(Lifecycle::State state);

private:
    State m_state = State::Resumed;
    std::function<void()> m_exitHook;
};

// Follows a desktop window: minimised or hidden is the background, anything else the foreground.
// Losing the keyboard focus is not the background: the partner may look at another window while
// the jobs keep refreshing.
class WindowLifecycle final : public Lifecycle {
    Q_OBJECT
public:
    explicit WindowLifecycle(QWindow *window, QObject *parent = nullptr);

protected:
    // A close of the window is the exit request.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    QPointer<QWindow> m_window;
};
