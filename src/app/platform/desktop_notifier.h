// Notifications on the desktop, outside the application's window: the freedesktop notification
// service on Linux, the notification area's balloons on Windows. Each notification has a tag; a
// newer one with the same tag replaces it, so one of each tag is on the desktop at most.
#pragma once

#include <functional>
#include <memory>
#include <QString>

struct DesktopNotice {
    QString app;    // the application's name, in the partner's language
    QString title;  // what happened, in one line
    QString text;   // more about it; may be empty
    QString action; // what a click on it does ("See"); some desktops show it on a button
};

class DesktopNotifier {
public:
    using Handler = std::function<void(const QString &tag)>;

    virtual ~DesktopNotifier() = default;
    // Puts the notice on the desktop, in place of the one shown with the same tag.
    virtual void show(const QString &tag, const DesktopNotice &notice) = 0;
    // Takes the notice of this tag off the desktop; nothing when none is shown.
    virtual void withdraw(const QString &tag) = 0;

    // Called with the notice's tag when the partner clicks it.
    void onActivated(Handler handler) { m_activated = std::move(handler); }

protected:
    void activated(const QString &tag) const {
        if (m_activated)
            m_activated(tag);
    }

private:
    Handler m_activated;
};

// This desktop's notifier; it reaches the desktop's service only when the first notice is shown.
std::unique_ptr<DesktopNotifier> makeDesktopNotifier();
