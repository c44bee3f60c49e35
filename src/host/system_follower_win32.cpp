// Windows: a native event filter on the host window's messages. The host sets the title bar's
// dark mode (a DWM window attribute) from the app theme itself, and answers WM_FONTCHANGE, which
// Qt's Windows platform passes by.
#include "os_host.h"
#include "system_follower.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QtGui/private/qfontdatabase_p.h>
#include <QWindow>
#include <windows.h>

class SystemFollower::Filter final : public QAbstractNativeEventFilter {
public:
    explicit Filter(QWindow &window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
        const auto *msg = static_cast<const MSG *>(message);
        // These messages go to every top-level window; the program's own hidden helper windows
        // get them too, and one reaction is enough.
        if (msg->hwnd != reinterpret_cast<HWND>(m_window.winId()))
            return false;
        const auto *setting = msg->message == WM_SETTINGCHANGE && msg->lParam
                                  ? reinterpret_cast<const char16_t *>(msg->lParam)
                                  : nullptr;
        switch (os::systemChangeOf(msg->message, setting)) {
        case os::SystemChange::Theme:
            os::applyDarkModeRule(m_window.winId());
            break;
        case os::SystemChange::Fonts:
            // Qt lists the system's fonts once; forgetting the list makes the next text layout
            // read it again (QFontDatabase does the same when an application font goes). All of
            // it happens on the UI thread, where every text of the program is laid out.
            QFontDatabasePrivate::instance()->invalidate();
            m_window.requestUpdate();
            break;
        case os::SystemChange::None:
            break;
        }
        return false; // Qt goes on with the message as well
    }

private:
    QWindow &m_window;
};

SystemFollower::SystemFollower(QWindow &window) : m_filter(std::make_unique<Filter>(window)) {
    os::applyDarkModeRule(window.winId());
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

SystemFollower::~SystemFollower() {
    QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}
