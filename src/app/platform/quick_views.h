// The device's own pickers (camera page, file dialog) are views of the application module shown
// in the application's window. `QuickViews` makes them there; a `PickerReply` handed to such a
// view carries what it ends with back to the waiting picker.
#pragma once

#ifndef Q_MOC_RUN // moc cannot read the standard coroutine headers
#include "core/deferred.h"
#endif

#include <optional>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class PickerReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The view ends with a local file (chosen or written) or with nothing (the partner went back).
    Q_INVOKABLE void finish(const QString &path = QString());
    Q_INVOKABLE void finishWithFile(const QUrl &file) {
        finish(file.isLocalFile() ? file.toLocalFile() : QString());
    }
    // The camera page's shutter.
    Q_INVOKABLE void capture() { Q_EMIT captureRequested(); }

#ifndef Q_MOC_RUN
    // Delivered once, with the first ending.
    Deferred<std::optional<QString>> done;
#endif

Q_SIGNALS:
    void captureRequested();
};

class QuickViews {
public:
    // Without a window nothing can be shown: every view is refused (as on a device without the
    // facility). Throws PlatformError when a window is given that cannot show the views.
    QuickViews(QWindow *window, QQmlEngine *engine);

    bool available() const { return m_window && m_engine; }
    QQuickWindow *window() const { return m_window; }
    // Makes the view `name` of the application module over everything in the window, with
    // these properties and the reply as `reply`; null when it cannot be made.
    QObject *make(const QString &name, QVariantMap properties, PickerReply *reply) const;

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQmlEngine> m_engine;
};
