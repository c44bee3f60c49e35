// Keeps the rows of a list in the order they are shown, which is the order a screen reader
// reads them in. A list view makes a row's item when the row comes into view or into the list,
// and the item goes after the others: a banner put at the top, or a row scrolled into view from
// above, would otherwise be read after every row below it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QQuickItem>

// The order of items read top to bottom, and left to right along a line (the rows of a list
// keep their place across a line only when they share its top).
QList<QQuickItem *> inShownOrder(QList<QQuickItem *> items);
// Restacks the items of `content` (a list's content) in the order they are shown. Restacking
// moves no item: rows do not overlap, so nothing is drawn differently either.
void stackInShownOrder(QQuickItem *content);

// Watches a list (a Flickable) and, once its content changed, restacks the content's items in
// the order they are shown (Tab's order follows it too; FocusInView orders every list's rows
// before Tab as well).
class ReadingOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged)
public:
    explicit ReadingOrder(QObject *parent = nullptr);

    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);

    // Puts the content's items in the order they are shown now.
    void restack();

Q_SIGNALS:
    void listChanged();

private:
    // Once the list has placed the items it just made.
    void restackLater();

    QPointer<QQuickItem> m_list;
    QPointer<QQuickItem> m_content;
    bool m_pending = false;
};
