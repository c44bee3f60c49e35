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
    if ((m_heldTop || m_heldBottom) && QLineF(at, m_restingAt).length() > stillness)
        release();
}

void VelkPlacesRoom::pointerLeft() {
    m_pointer.reset();
    if (m_heldTop || m_heldBottom)
        release();
}

void VelkPlacesRoom::release() {
    m_heldTop.reset();
    m_heldBottom.reset();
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
    const VelkStripHeights strips = heightsFor(m_topWanted, m_bottomWanted, height);
    const qreal top = strips.top;
    const qreal bottom = height - strips.bottom;
    if (!qFuzzyCompare(height + 1, m_height + 1) || !m_pointer || eased) {
        // A new window size lays everything out anew; without a resting pointer, or once it has
        // moved on, nothing is held.
        m_heldTop.reset();
        m_heldBottom.reset();
    } else {
        const bool holding = m_heldTop || m_heldBottom;
        // A strip that grows takes its room at once; one that shrinks leaves the page in place.
        if (m_heldTop && top >= *m_heldTop)
            m_heldTop.reset();
        else if (!m_heldTop && top < m_pageTop)
            m_heldTop = m_pageTop;
        if (m_heldBottom && bottom <= *m_heldBottom)
            m_heldBottom.reset();
        else if (!m_heldBottom && bottom > m_pageBottom)
            m_heldBottom = m_pageBottom;
        if (!holding && (m_heldTop || m_heldBottom))
            m_restingAt = *m_pointer;
    }
    m_height = height;
    const qreal pageTop = m_heldTop.value_or(top);
    const qreal pageBottom = m_heldBottom.value_or(bottom);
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
