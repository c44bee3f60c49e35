#include "startup_trace.h"

#include <chrono>
#include <memory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcStartup, "delivery.startup", QtWarningMsg)

void traceStartup(const char *step) {
    if (!lcStartup().isInfoEnabled())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCInfo(lcStartup, "%s %.3f", step, std::chrono::duration<double, std::milli>(now).count());
}

void traceFirstFrame(QQuickWindow *window) {
    if (!window || !lcStartup().isInfoEnabled())
        return;
    // Each connection lets go of itself after its first signal; the signals may come from the
    // render thread, and the log takes messages from any thread.
    auto synced = std::make_shared<QMetaObject::Connection>();
    *synced = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [synced] {
            QObject::disconnect(*synced);
            traceStartup("first-frame-synced");
        },
        Qt::DirectConnection);
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [swapped] {
            QObject::disconnect(*swapped);
            traceStartup("first-frame-swapped");
        },
        Qt::DirectConnection);
}
