/*
 * Turns what happens to a window into a Resumed or Paused state and into exit requests.
 * WindowLifecycle listens to the window and passes its findings to the base class, which drops
 * repeated states and runs the exit hook.
 */
#include "lifecycle.h"

#include "core/log.h"

#include <exception>
#include <QCoreApplication>
#include <QEvent>

void Lifecycle::report(State state) {
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that asks state() sees the new value.
    m_state = state;
    Q_EMIT changed(state);
}

void Lifecycle::requestExit() {
    if (!m_exitHook)
        return;
    // A copy runs: the hook may replace itself while it runs.
    const std::function<void()> hook = m_exitHook;
    // The hook can run inside eventFilter, and an exception must not travel through Qt's event
    // delivery.
    try {
        hook();
    } catch (const std::exception &e) {
        qCWarning(lcPlatform) << "exit hook failed:" << e.what();
    } catch (...) {
        qCWarning(lcPlatform) << "exit hook failed";
    }
}

void Lifecycle::endNow(int code) {
    QCoreApplication::exit(code);
}

WindowLifecycle::WindowLifecycle(QWindow *window, QObject *parent) : Lifecycle(parent), m_window(window) {
    if (!window)
        return;
    window->installEventFilter(this);
    // Minimising can raise both signals; report() lets only the first change through.
    connect(window, &QWindow::visibilityChanged, this, &WindowLifecycle::follow);
    connect(window, &QWindow::windowStateChanged, this, &WindowLifecycle::follow);
}

void WindowLifecycle::follow() {
    if (!m_window)
        return;
    const bool away = m_window->visibility() == QWindow::Hidden ||
                      m_window->visibility() == QWindow::Minimized ||
                      (m_window->windowStates() & Qt::WindowMinimized);
    report(away ? State::Paused : State::Resumed);
}

bool WindowLifecycle::eventFilter(QObject *watched, QEvent *event) {
    // The close goes on as usual afterwards: the hook only runs first.
    if (watched == m_window && event->type() == QEvent::Close)
        requestExit();
    return Lifecycle::eventFilter(watched, event);
}
