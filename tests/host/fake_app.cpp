// A stand-in for the application library, loaded by the real host in tests: it reports what the
// host handed it, puts one item into the window, and closes the window once it has been shown.
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

extern "C" Q_DECL_EXPORT int dropline_app_main(QQmlEngine *engine, QQuickWindow *window, int argc,
                                                const char *const *argv) {
    std::printf("engine=%d hidden-at-start=%d size=%dx%d title=%s\n", engine != nullptr, !window->isVisible(),
                window->width(), window->height(), qPrintable(window->title()));
    for (int i = 0; i < argc; ++i)
        std::printf("arg=%s\n", argv[i]);
    std::fflush(stdout);
    QTimer::singleShot(200, window, [window] {
        std::printf("hidden-before-content=%d\n", !window->isVisible());
        auto *item = new QQuickItem;
        item->setParentItem(window->contentItem());
        QTimer::singleShot(500, window, [window] {
            std::printf("shown-with-content=%d\n", window->isVisible());
            std::fflush(stdout);
            window->close(); // as the partner closing the window
        });
    });
    return 0;
}
