#include "window_attention.h"

#include <QWindow>

ToolkitWindowAttention::ToolkitWindowAttention(QWindow *window, QObject *parent)
    : WindowAttention(parent), m_window(window) {
    if (window)
        connect(window, &QWindow::activeChanged, this, [this] { Q_EMIT activeChanged(isActive()); });
}

bool ToolkitWindowAttention::isActive() const {
    return !m_window || m_window->isActive();
}

void ToolkitWindowAttention::alert() {
    // 0: until the window is active again; the toolkit ignores it for an active window.
    if (m_window)
        m_window->alert(0);
}

void ToolkitWindowAttention::bringForward() {
    if (!m_window)
        return;
    // Out of the taskbar as it was before: a maximised window comes back maximised.
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    if (!m_window->isVisible())
        m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
