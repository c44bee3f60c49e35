#include "enter_presses.h"

#include <QCoreApplication>
#include <QKeyEvent>

EnterPresses::EnterPresses(QObject *parent) : QObject(parent) {}

void EnterPresses::setControl(QQuickItem *control) {
    if (m_control == control)
        return;
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = control;
    if (m_control)
        m_control->installEventFilter(this);
    Q_EMIT controlChanged();
}

bool EnterPresses::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_control || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    if (!enter || others != Qt::NoModifier || !m_control->isEnabled() ||
        !m_control->property("visualFocus").toBool())
        return false;
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        // The press and the release of Space at once: the control acts as the key goes down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(m_control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(m_control, &release);
    }
    event->accept();
    return true;
}
