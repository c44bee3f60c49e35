// A session bus of the test's own with a notification service on it, so desktop notifications
// are checked as the desktop's service gets them: a private `dbus-daemon` (no service is ever
// started on demand), and on it org.freedesktop.Notifications answered by the test, which
// records every call, and clicks and expires notifications as a desktop does.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notified {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0; // the id it was given
    };

    QList<Notified> notified;
    QList<uint> closeCalls; // every CloseNotification, in order
    QSet<uint> onScreen;
    // While set, Notify answers only at `release`, as a busy desktop does.
    bool holdAnswers = false;
    void release();

    // The partner clicks the notification (its default action), as the desktop reports it.
    void click(uint id) { Q_EMIT ActionInvoked(id, QStringLiteral("default")); }
    // The notification goes by itself.
    void expire(uint id);

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &action);

private:
    uint m_next = 1;
    struct Held {
        QDBusConnection bus;
        QDBusMessage answer;
    };
    QList<Held> m_held;
};

class NotificationBus {
public:
    // Starts the bus; `withService` false leaves the notification service off it.
    explicit NotificationBus(bool withService = true);
    ~NotificationBus();

    // Empty when the bus could not be started.
    const QString &address() const { return m_address; }
    // A new connection to the bus under `name`, closed with the bus.
    QDBusConnection connect(const QString &name);
    // Waits until every call made so far on the connection `name` has been answered (by the
    // service, or by the bus when the service is missing) and its answer handled: a call of its
    // own on that connection is answered after them. False when it is not answered in time.
    bool settle(const QString &name);
    // Puts the notification service on the bus (a desktop whose service starts late).
    bool startService();

    FakeNotificationService service;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
