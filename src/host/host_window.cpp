#include "host_window.h"

#include "system_follower.h"
#include "view_controller.h"
#include "window_placement.h"

#include <cstdio>
#include <future>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The pictures of the application icon in every size the build rendered from its drawing. Read
// by the toolkit's own PNG reader only: a reader that may detect the format, even one told the
// format, first loads every image plugin of the system (SVG, JPEG, GIF, ICO and their libraries)
// to ask each whether it reads PNG, which costs the start-up milliseconds and the run their
// memory.
QList<QImage> iconImages() {
    QList<QImage> images;
    const QDir folder(QStringLiteral(":/dropline/icon"), QStringLiteral("*.png"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        QImageReader reader(folder.filePath(name), "PNG");
        reader.setAutoDetectImageFormat(false);
        if (QImage image = reader.read(); !image.isNull())
            images << std::move(image);
    }
    return images;
}

QIcon applicationIcon(const QList<QImage> &images) {
    QIcon icon;
    for (const QImage &image : images)
        icon.addPixmap(QPixmap::fromImage(image)); // pixmaps only on the window's thread
    return icon;
}

} // namespace

HostWindow::HostWindow(Project project) : m_project(std::move(project)) {}

HostWindow::~HostWindow() {
    m_follower.reset();
    m_controller.reset(); // the engine before the window it draws into
    m_window.reset();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size) {
    m_frame = QRect(origin, size);
    // Decoding the icon's pictures takes a few milliseconds; another thread does it while this
    // one sets up the window's graphics, which takes far longer.
    std::future<QList<QImage>> images = std::async(std::launch::async, iconImages);
    m_window = std::make_unique<QQuickWindow>();
    m_window->setTitle(title);
    const QIcon icon = applicationIcon(images.get());
    QGuiApplication::setWindowIcon(icon);
    m_window->setIcon(icon);
    m_window->setColor(QColor(0x04, 0x07, 0x0D));
    // The native window, still hidden: from here on Windows knows the frame its title bar and
    // borders take, so the window is placed by its frame before it is ever seen.
    m_window->create();
    place();
    m_follower = std::make_unique<SystemFollower>(*m_window);
    return onCreate();
}

// The frame at the origin, and the inner area the frame's size less the margins. Resized first:
// moving by the frame takes the size the window has at that moment.
void HostWindow::place() {
    m_placedWith = m_window->frameMargins();
    m_window->resize(innerGeometry(m_frame, m_placedWith).size());
    m_window->setFramePosition(m_frame.topLeft());
}

bool HostWindow::onCreate() {
    m_controller = std::make_unique<ViewController>(*m_window, m_project);
    if (!m_controller->engine()) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    showAtFirstFrame();
    return m_controller->run();
}

// The window stays hidden until the application has put its root into the scene, so the first
// frame the partner sees is the application's own, never an empty window.
void HostWindow::showAtFirstFrame() {
    QQuickItem *content = m_window->contentItem();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(content, &QQuickItem::childrenChanged, m_window.get(), [this, connection] {
        if (m_window->contentItem()->childItems().isEmpty())
            return;
        QObject::disconnect(*connection);
        placeAgainOnceFramed();
        m_window->show();
    });
}

// Window managers that draw the frame themselves (X11) tell its size only once the window is on
// the screen. When the first frame shows a frame other than the one the window was placed with,
// and the partner has not moved or resized it yet, it is placed again.
void HostWindow::placeAgainOnceFramed() {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, m_window.get(), [this, connection] {
            QObject::disconnect(*connection);
            const QRect placed = innerGeometry(m_frame, m_placedWith);
            if (m_window->frameMargins() != m_placedWith && m_window->size() == placed.size())
                place();
        });
}
