// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), which every Linux desktop runs: GNOME, KDE,
// or a stand-alone daemon such as dunst. All calls are asynchronous, so a slow or missing service
// never holds up the window.
#pragma once

#include "desktop_notifier.h"

#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QHash>
#include <QObject>

class FreedesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    // `bus` gives the connection to the bus the service is on; it is asked for it when the first
    // notice is shown. `desktopEntry` names the application's desktop file (also its icon's name);
    // empty when it has none.
    FreedesktopNotifier(std::function<QDBusConnection()> bus, QString desktopEntry,
                        QObject *parent = nullptr);

    void show(const QString &tag, const DesktopNotice &notice) override;
    void withdraw(const QString &tag) override;

private Q_SLOTS:
    void _actionInvoked(uint id, const QString &action);
    void _closed(uint id, uint reason);

private:
    // One tag's notification: the service's id for it once known, and what waits while the
    // service has not answered the last call yet (a newer notice, or its withdrawal).
    struct Shown {
        uint id = 0;
        bool asking = false;
        std::optional<DesktopNotice> next;
        bool withdrawn = false;
    };

    bool _connected();
    void _notify(const QString &tag);
    void _answered(const QString &tag, std::optional<uint> id);
    void _close(uint id);
    QString _tagOf(uint id) const;

    std::function<QDBusConnection()> m_busOf;
    std::optional<QDBusConnection> m_bus;
    QString m_desktopEntry;
    QHash<QString, Shown> m_shown;
};
