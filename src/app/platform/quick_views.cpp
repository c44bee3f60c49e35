#include "quick_views.h"

#include "core/log.h"
#include "platform_error.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

void PickerReply::finish(const QString &path) {
    // The picker goes on from the event loop, never from inside the view's or the camera's own
    // signal, so it may take them (and this reply) down at once.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = done, path] { done.resolve(path.isEmpty() ? std::nullopt : std::optional<QString>(path)); },
        Qt::QueuedConnection);
}

QuickViews::QuickViews(QWindow *window, QQmlEngine *engine) {
    if (!window)
        return;
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || !engine)
        throw PlatformError("the window cannot show the application's views");
    m_window = quick;
    m_engine = engine;
}

QObject *QuickViews::make(const QString &name, QVariantMap properties, PickerReply *reply) const {
    if (!available())
        return nullptr;
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Delivery/") + name + QStringLiteral(".qml")));
    if (!component.isReady()) { // creating from a component that is not ready crashes in Qt 6.4
        qCWarning(lcPlatform) << "cannot make" << name << component.errorString();
        return nullptr;
    }
    properties.insert(QStringLiteral("reply"), QVariant::fromValue<QObject *>(reply));
    QObject *view = component.createWithInitialProperties(properties);
    if (!view) {
        qCWarning(lcPlatform) << "cannot make" << name << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    view->setParent(m_window->contentItem());
    return view;
}
