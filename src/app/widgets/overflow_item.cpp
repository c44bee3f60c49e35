#include "overflow_item.h"

OverflowLayer::OverflowLayer(OverflowItem *owner) : QQuickPaintedItem(owner), m_owner(owner) {
    setZ(-1); // under the owner's children
    setAntialiasing(true);
}

void OverflowLayer::paint(QPainter *painter) {
    const qreal r = m_owner->reach();
    m_owner->paintOver(*painter, QRectF(r, r, m_owner->width(), m_owner->height()));
}

OverflowItem::OverflowItem(QQuickItem *parent) : QQuickItem(parent), m_layer(new OverflowLayer(this)) {}

void OverflowItem::repaint() {
    const qreal r = reach();
    m_layer->setPosition(QPointF(-r, -r));
    m_layer->setSize(QSizeF(width() + 2 * r, height() + 2 * r));
    m_layer->update();
}

void OverflowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaint();
}
