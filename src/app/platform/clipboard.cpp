/*
 * Passes plain text to and from Qt's clipboard; without one, reading gives an empty string and
 * writing does nothing.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString SystemClipboard::text() {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void SystemClipboard::setText(const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
