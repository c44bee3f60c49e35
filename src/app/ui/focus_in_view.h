// Keeps the keyboard's focus in sight. Whenever an item takes the active focus while no mouse
// button or finger is down (Tab, Backtab, a page that focuses its field), every list and
// scrolling area around it scrolls just far enough to show it whole with its focus ring, and a
// magnified page pans to it. And before Tab or Backtab moves the focus, the rows of every list
// view are put in the order they are shown in, so Tab goes down the rows and Backtab up them,
// whichever rows the list happened to make first.
#pragma once

#include <QObject>
#include <QPointer>
#include <qqmlregistration.h>
#include <QQuickWindow>
#include <QRectF>

class QQuickItem;

// How far a scrolling area moves to show `item` (in the area's own coordinates) in a view of
// `view` length that may scroll from `least` to `most`: the smallest change that shows it
// whole, its start first when it is longer than the view.
qreal scrollToShow(qreal position, qreal itemStart, qreal itemEnd, qreal view, qreal least, qreal most);

class FocusInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    // Room left around the focused item: its focus ring lies 3 units outside it, 2 wide.
    static constexpr qreal ringRoom = 8;
    // The longest that Tab waits for a list's rows to be made.
    static constexpr int incubationLimitMs = 50;

    explicit FocusInView(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Scrolls every scrolling area around `item` (innermost first) to show it, and asks each
    // ancestor that can (`showInView(rect)`, a magnified page) to bring it into view.
    static void show(QQuickItem *item);
    // Before Tab leaves a row of a list view: scrolls the list just far enough to show the edge
    // of the row that comes next (below, or above for Backtab), so the list makes it and Tab
    // finds it; a list makes only the rows it shows at once.
    static void showNextRow(QQuickItem *focus, bool forward);
    // Finishes the rows that the list views under `root` are making, and orders their rows as
    // they are shown, top to bottom and left to right, so the focus chain follows them.
    static void orderRows(QQuickItem *root);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusChanged;
    bool m_pointerDown = false;
};
