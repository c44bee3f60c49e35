#include "first_frame.h"

#include <memory>
#include <QCoroSignal>
#include <QQuickWindow>
#include <QTimer>

RequestGate &RequestGate::instance() {
    static RequestGate gate;
    return gate;
}

void RequestGate::holdUntilFirstFrame(QQuickWindow *window, std::chrono::milliseconds longest) {
    if (!window)
        return;
    m_open = false;
    // Queued: the frame is swapped on the render thread, the gate opens on the window's own.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, swapped] {
            disconnect(*swapped);
            open();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(longest, this, &RequestGate::open);
}

void RequestGate::open() {
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}

QCoro::Task<> requestsMayStart() {
    RequestGate &gate = RequestGate::instance();
    if (!gate.isOpen())
        co_await qCoro(&gate, &RequestGate::opened);
}
