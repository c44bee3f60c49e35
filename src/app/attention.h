// What reaches a partner who is working in another window. While the application's window is not
// active, a new job on the board, a proof the store refused and a signed-out session make the
// taskbar entry ask for attention and show a desktop notification saying what happened. One
// notification of each kind is on the desktop at most: a newer one replaces it (a second new job
// updates the count). Clicking one brings the window forward, on the Jobs tab for jobs and
// refusals. Coming back to the window takes them off the desktop, as the notices in the window
// then say the same. The partner can turn the desktop notifications off on the Me tab; the
// choice is kept on the device.
#pragma once

#include <initializer_list>
#include <optional>
#include <QObject>
#include <QString>

class DesktopNotifier;
class PodQueue;
class Prefs;
class Session;
class WindowAttention;

class Attention : public QObject {
    Q_OBJECT
public:
    enum class Kind { NewJobs, Refused, SignedOut };

    Attention(Session &session, PodQueue &queue, Prefs &prefs, WindowAttention &window,
              DesktopNotifier &notifier, QObject *parent = nullptr);
    ~Attention() override;

    // New jobs are on the board; `text` is what the notice in the window says ("3 new jobs are on
    // the board.").
    void newJobs(const QString &text);

    // The partner's choice on the Me tab; on unless turned off. Turning them off takes those
    // shown off the desktop.
    bool notificationsOn() const;
    void setNotificationsOn(bool on);

    // The device key of the choice: 0 when the partner turned desktop notifications off.
    static const QString &settingKey();
    // The tag of a kind's notification on the desktop.
    static QString tagOf(Kind kind);

Q_SIGNALS:
    // A notification that leads to the Jobs tab was clicked.
    void jobsTabAsked();
    void notificationsOnChanged();

private:
    void _call(Kind kind, const QString &title, const QString &text, const QString &action);
    void _refused();
    void _sessionChanged();
    void _activated(const QString &tag);
    void _activeChanged(bool active);
    void _withdraw(std::initializer_list<Kind> kinds);

    Session &m_session;
    Prefs &m_prefs;
    WindowAttention &m_window;
    DesktopNotifier &m_notifier;
    // Read from the device when first needed, not while start-up restores the partner.
    mutable std::optional<bool> m_notificationsOn;
    bool m_signedIn = false;
};
