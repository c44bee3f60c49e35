// A stand-in for the application library, loaded by the real host in tests: it reports what the
// host handed it (the window's place, frame and icon among it, and whether reading the icon
// loaded image plugins), puts one item into the window, and closes the window once it has been
// shown.
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

// Whether the process has mapped any of the toolkit's image plugins (they live in a folder of
// that name).
bool imagePluginsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

extern "C" Q_DECL_EXPORT int dropline_app_main(QQmlEngine *engine, QQuickWindow *window, int argc,
                                               const char *const *argv) {
    std::printf("engine=%d hidden-at-start=%d title=%s\n", engine != nullptr, !window->isVisible(),
                qPrintable(window->title()));
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins = window->frameMargins();
    std::printf("frame=%d,%d %dx%d inner=%d,%d %dx%d margins=%d,%d,%d,%d\n", frame.x(), frame.y(),
                frame.width(), frame.height(), inner.x(), inner.y(), inner.width(), inner.height(),
                margins.left(), margins.top(), margins.right(), margins.bottom());
    QStringList sizes;
    for (const QSize &size : window->icon().availableSizes())
        sizes << QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    std::printf("icon=%s\n", qPrintable(sizes.join(QLatin1Char(','))));
    std::printf("image-plugins-loaded=%d\n", imagePluginsLoaded());
    for (int i = 0; i < argc; ++i)
        std::printf("arg=%s\n", argv[i]);
    std::fflush(stdout);
    QTimer::singleShot(200, window, [window] {
        std::printf("hidden-before-content=%d\n", !window->isVisible());
        auto *item = new QQuickItem;
        item->setParentItem(window->contentItem());
        QTimer::singleShot(500, window, [window] {
            std::printf("shown-with-content=%d\n", window->isVisible());
            const QRect shown = window->frameGeometry();
            const QRect inner = window->geometry();
            std::printf("frame-when-shown=%d,%d %dx%d inner=%d,%d %dx%d\n", shown.x(), shown.y(),
                        shown.width(), shown.height(), inner.x(), inner.y(), inner.width(), inner.height());
            std::fflush(stdout);
            window->close(); // as the partner closing the window
        });
    });
    return 0;
}
