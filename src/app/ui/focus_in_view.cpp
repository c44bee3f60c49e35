#include "focus_in_view.h"

#include "reading_order.h"

#include <algorithm>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QVariant>

namespace {

qreal real(const QObject *object, const char *name) {
    return object->property(name).toReal();
}

// One axis of a scrolling area (a Flickable, a list view): moves it to show `rect`, which is in
// the area's own coordinates, when the content can move along that axis.
void scrollAxis(QQuickItem *area, const QRectF &rect, bool vertical) {
    const char *position = vertical ? "contentY" : "contentX";
    const qreal view = vertical ? area->height() : area->width();
    const qreal content = real(area, vertical ? "contentHeight" : "contentWidth");
    const qreal origin = real(area, vertical ? "originY" : "originX");
    const qreal before = real(area, vertical ? "topMargin" : "leftMargin");
    const qreal after = real(area, vertical ? "bottomMargin" : "rightMargin");
    const qreal least = origin - before;
    const qreal most = std::max(least, origin + content + after - view);
    if (most - least < 0.5)
        return; // nothing to scroll along this axis
    const qreal now = real(area, position);
    const qreal start = vertical ? rect.top() : rect.left();
    const qreal end = vertical ? rect.bottom() : rect.right();
    const qreal wanted = scrollToShow(now, start, end, view, least, most);
    if (!qFuzzyCompare(wanted + 1, now + 1))
        area->setProperty(position, wanted);
}

// The row of a list that comes next past `edge`, below it or above it.
QQuickItem *nextRow(QQuickItem *content, qreal edge, bool forward) {
    QQuickItem *next = nullptr;
    for (QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || row->height() <= 0)
            continue;
        if (forward && row->y() >= edge - 0.5 && (!next || row->y() < next->y()))
            next = row;
        if (!forward && row->y() + row->height() <= edge + 0.5 && (!next || row->y() > next->y()))
            next = row;
    }
    return next;
}

bool hasTabStop(const QQuickItem *item) {
    if (!item->isVisible() || !item->isEnabled())
        return false;
    if (item->activeFocusOnTab())
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [](const QQuickItem *child) { return hasTabStop(child); });
}

void collectItemViews(QQuickItem *item, QList<QQuickItem *> &views) {
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickItemView"))
        views << item;
    for (QQuickItem *child : item->childItems())
        collectItemViews(child, views);
}

} // namespace

qreal scrollToShow(qreal position, qreal itemStart, qreal itemEnd, qreal view, qreal least, qreal most) {
    qreal delta = 0;
    if (itemEnd - itemStart > view || itemStart < 0)
        delta = itemStart; // its start at the view's start
    else if (itemEnd > view)
        delta = itemEnd - view; // its end at the view's end
    return std::clamp(position + delta, least, most);
}

FocusInView::FocusInView(QObject *parent) : QObject(parent) {}

void FocusInView::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_focusChanged);
    }
    m_window = window;
    m_pointerDown = false;
    if (m_window) {
        m_window->installEventFilter(this);
        m_focusChanged =
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::focusMoved);
    }
    Q_EMIT windowChanged();
}

bool FocusInView::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_pointerDown = true; // a press focuses what it presses, which is in sight already
        break;
    case QEvent::MouseButtonRelease:
        m_pointerDown = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_pointerDown = false;
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (QQuickItem *focus = m_window->activeFocusItem())
                showNextRow(focus, !back);
            orderRows(m_window->contentItem());
        }
        break;
    }
    default:
        break;
    }
    return false; // the window handles every event as always
}

void FocusInView::focusMoved() {
    if (!m_window || m_pointerDown)
        return;
    if (QQuickItem *item = m_window->activeFocusItem(); item && item != m_window->contentItem())
        show(item);
}

void FocusInView::show(QQuickItem *item) {
    const QRectF own(-ringRoom, -ringRoom, item->width() + 2 * ringRoom, item->height() + 2 * ringRoom);
    for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        // Mapped anew at each step: an inner area that scrolled has moved the item.
        const QRectF rect = item->mapRectToItem(around, own);
        if (around->inherits("QQuickFlickable")) {
            scrollAxis(around, rect, true);
            scrollAxis(around, rect, false);
        } else if (around->metaObject()->indexOfMethod("showInView(QVariant)") >= 0) {
            QMetaObject::invokeMethod(around, "showInView", Q_ARG(QVariant, QVariant(rect)));
        }
    }
}

void FocusInView::showNextRow(QQuickItem *focus, bool forward) {
    for (QQuickItem *row = focus; row && row->parentItem(); row = row->parentItem()) {
        QQuickItem *content = row->parentItem();
        QQuickItem *view = content->parentItem();
        if (!view || !view->inherits("QQuickItemView") ||
            view->property("contentItem").value<QQuickItem *>() != content)
            continue;
        // Rows lie in the content's coordinates, as the list's own position does.
        const qreal gap = view->property("spacing").toReal() + 1;
        const qreal least = real(view, "originY") - real(view, "topMargin");
        const qreal most = std::max(least, real(view, "originY") + real(view, "contentHeight") +
                                               real(view, "bottomMargin") - view->height());
        qreal edge = forward ? row->y() + row->height() : row->y();
        // Past rows without a stop of Tab (a heading), up to a view's height.
        for (qreal passed = 0; passed <= view->height();) {
            const qreal now = real(view, "contentY");
            const qreal wanted =
                forward ? std::max(now, edge + gap - view->height()) : std::min(now, edge - gap);
            view->setProperty("contentY", std::clamp(wanted, least, most));
            QQuickItem *next = nextRow(content, edge, forward);
            if (!next || hasTabStop(next))
                break;
            passed += next->height() + gap;
            edge = forward ? next->y() + next->height() : next->y();
        }
        return; // the innermost list only
    }
}

void FocusInView::orderRows(QQuickItem *root) {
    QList<QQuickItem *> views;
    collectItemViews(root, views);
    // A list makes the rows just past its edges in idle moments; those still to come are made
    // now, so the Tab that follows finds the next row even when the keys come faster.
    if (QQmlEngine *engine = views.isEmpty() ? nullptr : qmlEngine(views.first()))
        if (QQmlIncubationController *incubation = engine->incubationController())
            incubation->incubateFor(incubationLimitMs);
    for (QQuickItem *view : views) {
        if (auto *content = view->property("contentItem").value<QQuickItem *>())
            stackInShownOrder(content);
    }
}
