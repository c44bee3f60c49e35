// Tab and Shift+Tab kept within one part of the window (a sheet, a dialog, a placement's
// pop-up), going round its controls in order, as in any modal window.
#pragma once

#include <QObject>
#include <qqmlregistration.h>

class QQuickItem;

class FocusChain : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Whether `item` is `holder` or lies inside it.
    Q_INVOKABLE static bool within(const QQuickItem *holder, const QQuickItem *item);
    // Gives the keyboard's focus to the control after (or before) the one that has it, among the
    // controls inside `holder` that Tab reaches, going round; to the first (or the last) when the
    // focus is elsewhere. Nothing happens when `holder` holds none.
    Q_INVOKABLE static void moveWithin(QQuickItem *holder, bool forward);
};
