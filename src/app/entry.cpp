#include "entry.h"

#include "core/detach.h"
#include "main.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

QCoro::Task<> run(QQmlEngine *engine, QQuickWindow *window) {
    try {
        Platform platform = registerPlatform(window, engine);
        co_await startApp(std::move(platform), *engine, window, builtInOrigin());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Start-up failed: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

extern "C" Q_DECL_EXPORT int dropline_app_main(QQmlEngine *engine, QQuickWindow *window, int, const char *const *) {
    if (!engine || !window)
        return 1;
    startDetached(run(engine, window), "start-up"); // its own failures end the event loop
    return 0;
}
