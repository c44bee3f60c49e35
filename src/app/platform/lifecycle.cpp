#include "lifecycle.h"

void Lifecycle::report(State state) {
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed(state);
}

WindowLifecycle::WindowLifecycle(QWindow *window, QObject *parent) : Lifecycle(parent), m_window(window) {
    if (!window)
        return;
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
