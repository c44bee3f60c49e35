#include "notification_bus.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QFile>
#include <QTest>
#include <utility>

uint FakeNotificationService::Notify(const QString &app, uint replaces, const QString &icon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int timeout) {
    // As the specification of the service has it: a replaced id still on screen is kept, any
    // other asks for a new one.
    const uint id = onScreen.contains(replaces) ? replaces : m_next++;
    onScreen.insert(id);
    notified << Notified{app, replaces, icon, summary, body, actions, hints, timeout, id};
    if (holdAnswers) {
        setDelayedReply(true);
        m_held << Held{connection(), message().createReply(QVariant::fromValue(id))};
    }
    return id;
}

void FakeNotificationService::release() {
    holdAnswers = false;
    for (Held &held : std::exchange(m_held, {}))
        held.bus.send(held.answer);
}

void FakeNotificationService::expire(uint id) {
    if (onScreen.remove(id))
        Q_EMIT NotificationClosed(id, 1);
}

void FakeNotificationService::CloseNotification(uint id) {
    closeCalls << id;
    if (onScreen.remove(id))
        Q_EMIT NotificationClosed(id, 3);
}

QStringList FakeNotificationService::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

namespace {

// A session bus that starts nothing on demand: no service folders, everything allowed.
const char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

NotificationBus::NotificationBus(bool withService) {
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray(kConfig).replace("@DIR@", m_dir.path().toUtf8()));
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    // The daemon prints its address once it listens; a start that fails prints nothing.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (!m_address.isEmpty() && withService && !startService())
        m_address.clear();
}

bool NotificationBus::startService() {
    QDBusConnection bus = connect(QStringLiteral("notification-service"));
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

NotificationBus::~NotificationBus() {
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(30000);
}

QDBusConnection NotificationBus::connect(const QString &name) {
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

bool NotificationBus::settle(const QString &name) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    // Not a blocking call: the service answering it lives on this thread.
    const QDBusPendingCall answer = connect(name).asyncCall(call);
    const bool answered = QTest::qWaitFor([&answer] { return answer.isFinished(); }, 30000);
    QCoreApplication::processEvents();
    return answered;
}
