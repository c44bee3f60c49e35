#include "overflow_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A layer's picture of `pixels` for a screen of `dpr` pixels per unit: `painting` with the box at
// `box`, on a transparent ground, antialiased.
QImage paintLayer(const LayerPainting &painting, QSize pixels, qreal dpr, QRectF box) {
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painting(painter, box);
    return image;
}

} // namespace

OverflowLayer::OverflowLayer(OverflowItem *owner) : QQuickItem(owner), m_owner(owner) {
    setZ(-1); // under the owner's children
    setFlag(ItemHasContents);
}

void OverflowLayer::schedule() {
    m_scheduled = true;
    polish();
}

// On the window's thread, before the frame is synchronised: what is to be painted is taken now,
// and painted on a pooled thread.
void OverflowLayer::updatePolish() {
    if (!m_scheduled || !window())
        return;
    m_scheduled = false;
    // As a painted item sizes its picture: the size in whole units, the pixels of the exact size
    // at the screen's ratio.
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const qreal r = m_owner->reach();
    m_size = QSize(qRound(width()), qRound(height()));
    m_painting = QtConcurrent::run(paintLayer, m_owner->painting(), (size() * dpr).toSize(), dpr,
                                   QRectF(QPointF(r, r), m_owner->size()));
    update();
}

// On the render thread, while the window's thread waits.
QSGNode *OverflowLayer::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_painting.isValid()) {
        const QImage image = m_painting.result(); // runs it here if no pooled thread has begun it
        m_painting = {};
        if (image.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        node->setTexture(window()->createTextureFromImage(image));
        node->setRect(QRectF(QPointF(0, 0), QSizeF(m_size)));
    }
    return node;
}

void OverflowLayer::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    // A picture is painted for one screen's ratio.
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged)
        schedule();
}

OverflowItem::OverflowItem(QQuickItem *parent) : QQuickItem(parent), m_layer(new OverflowLayer(this)) {}

void OverflowItem::repaint() {
    const qreal r = reach();
    m_layer->setPosition(QPointF(-r, -r));
    m_layer->setSize(QSizeF(width() + 2 * r, height() + 2 * r));
    m_layer->schedule();
}

void OverflowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaint();
}
