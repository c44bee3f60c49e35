#include "velk_places_room.h"

#include <algorithm>
#include <QLineF>
#include <QMouseEvent>
#include <QQuickWindow>

VelkPlacesRoom::VelkPlacesRoom(QObject *parent) : QObject(parent) {}

VelkStripHeights VelkPlacesRoom::heightsFor(qreal topWanted, qreal bottomWanted, qreal height) {
    const qreal top = std::max(topWanted, 0.0);
    const qreal bottom = std::max(bottomWanted, 0.0);
    const qreal room = std::max(height, 0.0) * share;
    if (top + bottom <= room)
        return {top, bottom};
    const qreal half = room / 2;
    if (top <= half)
        return {top, room - top};
    if (bottom <= half)
        return {room - bottom, bottom};
    return {half, half};
}

void VelkPlacesRoom::setHost(QQuickItem *host) {
    if (m_host == host)
        return;
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    if (m_host) {
        connect(m_host, &QQuickItem::heightChanged, this, [this] { update(); });
        connect(m_host, &QQuickItem::windowChanged, this, &VelkPlacesRoom::follow);
    }
    follow();
    update();
    Q_EMIT hostChanged();
}

void VelkPlacesRoom::setTopWanted(qreal wanted) {
    if (qFuzzyCompare(m_topWanted + 1, wanted + 1))
        return;
    m_topWanted = wanted;
    update();
}

void VelkPlacesRoom::setBottomWanted(qreal wanted) {
    if (qFuzzyCompare(m_bottomWanted + 1, wanted + 1))
        return;
    m_bottomWanted = wanted;
    update();
}

void VelkPlacesRoom::follow() {
    QQuickWindow *window = m_host ? m_host->window() : nullptr;
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_pointer.reset();
    if (window)
        window->installEventFilter(this);
}

bool VelkPlacesRoom::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || !m_host)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        pointerAt(m_host->mapFromScene(static_cast<QMouseEvent *>(event)->scenePosition()));
        break;
    case QEvent::Leave:
    case QEvent::TouchBegin: // a finger: no pointer rests anywhere
        pointerLeft();
        break;
    default:
        break;
    }
    return false; // only watched
}

void VelkPlacesRoom::pointerAt(QPointF at) {
    m_pointer = at;
    if (m_held && QLineF(at, m_restingAt).length() > stillness)
        release();
}

void VelkPlacesRoom::pointerLeft() {
    m_pointer.reset();
    if (m_held)
        release();
}

void VelkPlacesRoom::release() {
    m_held.reset();
    update(true);
}

void VelkPlacesRoom::setEasing(bool easing) {
    if (m_easing == easing)
        return;
    m_easing = easing;
    Q_EMIT easingChanged();
}

void VelkPlacesRoom::update(bool eased) {
    const qreal height = m_host ? m_host->height() : 0;
    VelkStripHeights strips = heightsFor(m_topWanted, m_bottomWanted, height);
    if (!qFuzzyCompare(height + 1, m_height + 1) || !m_pointer || eased) {
        // A new window size lays everything out anew; without a resting pointer, or once it has
        // moved on, nothing is held.
        m_held.reset();
    } else if (!m_held && (strips.top < m_strips.top || strips.bottom < m_strips.bottom)) {
        // A strip shrank under the resting pointer: the page keeps its edges, and the other strip
        // does not grow into the share it was left, until the pointer moves on.
        m_held = Held{m_pageTop, m_pageBottom, m_strips};
        m_restingAt = *m_pointer;
    }
    if (m_held) {
        // Either strip may shrink further or grow back within what it had, never past it, so
        // neither reaches over the page.
        strips.top = std::min(strips.top, m_held->strips.top);
        strips.bottom = std::min(strips.bottom, m_held->strips.bottom);
    }
    m_height = height;
    const qreal pageTop = m_held ? m_held->pageTop : strips.top;
    const qreal pageBottom = m_held ? m_held->pageBottom : height - strips.bottom;
    const bool same = qFuzzyCompare(pageTop + 1, m_pageTop + 1) &&
                      qFuzzyCompare(pageBottom + 1, m_pageBottom + 1) &&
                      qFuzzyCompare(strips.top + 1, m_strips.top + 1) &&
                      qFuzzyCompare(strips.bottom + 1, m_strips.bottom + 1);
    if (same)
        return;
    setEasing(eased); // only the page's move after a rest is eased; the rest follows at once
    m_strips = strips;
    m_pageTop = pageTop;
    m_pageBottom = pageBottom;
    Q_EMIT changed();
}
