#include "host_window.h"

#include "os_host.h"
#include "view_controller.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Follows the system's app theme with the title bar while the program runs.
class DarkModeFollower final : public QAbstractNativeEventFilter {
public:
    explicit DarkModeFollower(QWindow &window) : m_window(window) {
        os::applyDarkModeRule(m_window.winId());
        QGuiApplication::instance()->installNativeEventFilter(this);
    }
    ~DarkModeFollower() override { QGuiApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
#ifdef Q_OS_WIN
        // The app theme switch arrives as a settings change named "ImmersiveColorSet"; a change
        // of the accent colour as its own message. Both are sent to every top-level window.
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->hwnd != reinterpret_cast<HWND>(m_window.winId()))
            return false;
        const bool themeChanged =
            msg->message == WM_DWMCOLORIZATIONCOLORCHANGED ||
            (msg->message == WM_SETTINGCHANGE && msg->lParam &&
             lstrcmpW(reinterpret_cast<LPCWSTR>(msg->lParam), L"ImmersiveColorSet") == 0);
        if (themeChanged)
            os::applyDarkModeRule(m_window.winId());
#else
        Q_UNUSED(message)
#endif
        return false;
    }

private:
    QWindow &m_window;
};

HostWindow::HostWindow(Project project) : m_project(std::move(project)) {}

HostWindow::~HostWindow() {
    m_darkMode.reset();
    m_controller.reset(); // the engine before the window it draws into
    m_window.reset();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size) {
    m_window = std::make_unique<QQuickWindow>();
    m_window->setTitle(title);
    m_window->setGeometry(QRect(origin, size));
    m_window->setColor(QColor(0x04, 0x07, 0x0D));
    m_darkMode = std::make_unique<DarkModeFollower>(*m_window);
    return onCreate();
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
        m_window->show();
    });
}
