#include "entry.h"

#include "core/detach.h"
#include "core/first_frame.h"
#include "core/heap_trim.h"
#include "core/startup_trace.h"
#include "main.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace {

QCoro::Task<> run(QQmlEngine *engine, QQuickWindow *window) {
    try {
        Platform platform = registerPlatform(window, engine);
        traceStartup("platform");
        co_await startApp(std::move(platform), *engine, window, builtInOrigin());
    } catch (const std::exception &e) {
        endFailedStartup(e);
    }
}

} // namespace

extern "C" Q_DECL_EXPORT int dropline_app_main(QQmlEngine *engine, QQuickWindow *window, int, const char *const *) {
    if (!engine || !window)
        return 1;
    traceStartup("library"); // the host has started and loaded the application library
    traceFirstFrame(window);
    trimHeapAfterFirstFrame(window);
    // A first frame comes within about a third of a second; one that does not come in two (a
    // window started minimised) holds no request any longer.
    RequestGate::instance().holdUntilFirstFrame(window, std::chrono::seconds(2));
    startDetached(run(engine, window), "start-up"); // its own failures end the event loop
    return 0;
}
