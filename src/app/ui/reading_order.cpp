#include "reading_order.h"

#include <algorithm>
#include <QMetaObject>

QList<QQuickItem *> inShownOrder(QList<QQuickItem *> items) {
    std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return items;
}

void stackInShownOrder(QQuickItem *content) {
    const QList<QQuickItem *> items = content->childItems();
    const QList<QQuickItem *> ordered = inShownOrder(items);
    if (ordered == items)
        return;
    for (qsizetype i = 1; i < ordered.size(); ++i)
        ordered[i]->stackAfter(ordered[i - 1]);
}

ReadingOrder::ReadingOrder(QObject *parent) : QObject(parent) {}

void ReadingOrder::setList(QQuickItem *list) {
    if (list == m_list)
        return;
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_list = list;
    m_content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (m_content) {
        connect(m_content, &QQuickItem::childrenChanged, this, &ReadingOrder::restackLater);
        restackLater();
    }
    Q_EMIT listChanged();
}

void ReadingOrder::restackLater() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            restack();
        },
        Qt::QueuedConnection);
}

void ReadingOrder::restack() {
    if (m_content)
        stackInShownOrder(m_content);
}
