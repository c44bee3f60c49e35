#include "freedesktop_notifier.h"

#include "core/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action that a click on the notification itself invokes.
const QString kDefaultAction = QStringLiteral("default");
// The service's own time before a notification goes by itself.
constexpr qint32 kServerTimeout = -1;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(std::function<QDBusConnection()> bus, QString desktopEntry,
                                         QObject *parent)
    : QObject(parent), m_busOf(std::move(bus)), m_desktopEntry(std::move(desktopEntry)) {}

bool FreedesktopNotifier::_connected() {
    if (!m_bus) {
        m_bus = m_busOf();
        if (!m_bus->isConnected()) {
            qCInfo(lcPlatform) << "no desktop notifications: no session bus";
            return false;
        }
        // Only the service's own signals are taken: with its name given, the bus library matches
        // their sender against the name's owner, so no other program on the bus can click a
        // notification of ours.
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(_actionInvoked(uint, QString)));
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                       SLOT(_closed(uint, uint)));
    }
    return m_bus->isConnected();
}

void FreedesktopNotifier::show(const QString &tag, const DesktopNotice &notice) {
    if (!_connected())
        return;
    Shown &shown = m_shown[tag];
    shown.withdrawn = false;
    shown.next = notice;
    // While the service has not answered, the newest notice waits for its id to replace.
    if (!shown.asking)
        _notify(tag);
}

void FreedesktopNotifier::withdraw(const QString &tag) {
    const auto it = m_shown.find(tag);
    if (it == m_shown.end())
        return;
    if (it->asking) {
        it->withdrawn = true; // closed once the service says which one it showed
        it->next.reset();
        return;
    }
    if (it->id)
        _close(it->id);
    m_shown.erase(it);
}

void FreedesktopNotifier::_notify(const QString &tag) {
    Shown &shown = m_shown[tag];
    const DesktopNotice notice = *std::exchange(shown.next, std::nullopt);
    shown.asking = true;
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // A replaced id of 0 asks for a new notification.
    call << notice.app << shown.id << m_desktopEntry << notice.title << notice.text
         << QStringList{kDefaultAction, notice.action} << hints << kServerTimeout;
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        if (reply.isError())
            qCInfo(lcPlatform) << "desktop notification not shown:" << reply.error().message();
        _answered(tag, reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

void FreedesktopNotifier::_answered(const QString &tag, std::optional<uint> id) {
    const auto it = m_shown.find(tag);
    if (it == m_shown.end())
        return;
    it->asking = false;
    it->id = id.value_or(0);
    if (it->withdrawn) {
        if (it->id)
            _close(it->id);
        m_shown.erase(it);
    } else if (it->next) {
        _notify(tag);
    } else if (!it->id) {
        m_shown.erase(it); // nothing of it is on the desktop
    }
}

void FreedesktopNotifier::_close(uint id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    m_bus->send(call); // its answer says nothing we need
}

QString FreedesktopNotifier::_tagOf(uint id) const {
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (id && it->id == id)
            return it.key();
    }
    return {};
}

void FreedesktopNotifier::_actionInvoked(uint id, const QString &action) {
    const QString tag = _tagOf(id);
    if (!tag.isEmpty() && action == kDefaultAction)
        activated(tag);
}

void FreedesktopNotifier::_closed(uint id, uint) {
    const QString tag = _tagOf(id);
    const auto it = m_shown.find(tag);
    if (tag.isEmpty() || it == m_shown.end())
        return;
    // A replacement on its way gets an id of its own.
    if (it->asking)
        it->id = 0;
    else
        m_shown.erase(it);
}

std::unique_ptr<DesktopNotifier> makeDesktopNotifier() {
    return std::make_unique<FreedesktopNotifier>([] { return QDBusConnection::sessionBus(); },
                                                 QGuiApplication::desktopFileName());
}
