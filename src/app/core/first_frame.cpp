/*
 * Holds back start-up requests: a held gate reopens on the window's first frame or at the time
 * limit, whichever comes first, and its signal resumes the waiting coroutines.
 */
#include "first_frame.h"

#include <memory>
#include <QCoroSignal>
#include <QQuickWindow>
#include <QTimer>

RequestGate &RequestGate::instance() {
    static RequestGate gate;
    return gate;
}

void afterFirstFrame(QQuickWindow *window, QObject *context, std::function<void()> then) {
    // Shared because the lambda is built before connect() returns the handle it needs to
    // disconnect itself.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, context,
        [swapped, then = std::move(then)] {
            QObject::disconnect(*swapped);
            then();
        },
        Qt::QueuedConnection);
}

void RequestGate::holdUntilFirstFrame(QQuickWindow *window, std::chrono::milliseconds longest) {
    if (!window)
        return;
    m_open = false;
    afterFirstFrame(window, this, [this] { open(); });
    QTimer::singleShot(longest, this, &RequestGate::open);
}

void RequestGate::open() {
    // Whichever of frame and timer comes second finds the gate open and emits nothing.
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
