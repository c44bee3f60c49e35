#include "focus_chain.h"

#include <QQuickItem>
#include <QQuickWindow>

bool FocusChain::within(const QQuickItem *holder, const QQuickItem *item) {
    for (const QQuickItem *at = item; holder && at; at = at->parentItem()) {
        if (at == holder)
            return true;
    }
    return false;
}

void FocusChain::moveWithin(QQuickItem *holder, bool forward) {
    if (!holder || !holder->window())
        return;
    QList<QQuickItem *> stops;
    for (QQuickItem *item = holder->nextItemInFocusChain(true);
         item && item != holder && within(holder, item) && !stops.contains(item);
         item = item->nextItemInFocusChain(true))
        stops << item;
    if (stops.isEmpty())
        return;
    const qsizetype at = stops.indexOf(holder->window()->activeFocusItem());
    const qsizetype count = stops.size();
    QQuickItem *next =
        at < 0 ? stops[forward ? 0 : count - 1] : stops[(at + (forward ? 1 : count - 1)) % count];
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
