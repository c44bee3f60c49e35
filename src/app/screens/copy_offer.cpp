#include "copy_offer.h"

#include "platform/clipboard.h"
#include "ui/navigator.h"

QCoro::Task<> offerToCopy(Navigator &navigator, Clipboard &clipboard, QString why, QString copy,
                          QString value) {
    const bool copied = co_await navigator.notifyWithAction(why + QStringLiteral(": ") + value, copy);
    if (copied)
        clipboard.setText(value);
}
