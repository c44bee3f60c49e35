#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString SystemClipboard::text() {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
