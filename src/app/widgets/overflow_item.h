// An item whose painting may reach beyond its own box (glows and shadows), through a painted
// layer below its children. The item's own geometry stays the box that layouts see.
//
// The layer is painted on a pooled thread: when the item changes, the window's thread takes what
// is to be painted (`painting()`, values only) as it polishes the item, hands it to the pool, and
// the scene-graph synchronisation takes the picture, waiting for it only if it is not ready yet.
// At start-up the pictures are painted while the render thread sets up the graphics context,
// rather than during the first frame's synchronisation.
#pragma once

#include <functional>
#include <QFuture>
#include <QImage>
#include <QQuickItem>

class OverflowItem;
class QPainter;

// What a layer shows: paints with the box at `box` in the layer's coordinates. Made on the
// window's thread and run on another, so it holds copies of everything it needs, never the item.
using LayerPainting = std::function<void(QPainter &painter, const QRectF &box)>;

class OverflowLayer final : public QQuickItem {
    Q_OBJECT
public:
    explicit OverflowLayer(OverflowItem *owner);
    // Paints the layer anew before the next frame.
    void schedule();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    OverflowItem *m_owner;
    bool m_scheduled = false;
    QSize m_size;          // in units, as the picture covers it
    QFuture<QImage> m_painting; // the picture being painted, taken by the next synchronisation
};

class OverflowItem : public QQuickItem {
    Q_OBJECT
public:
    explicit OverflowItem(QQuickItem *parent = nullptr);

    // How far painting reaches outside the box.
    virtual qreal reach() const = 0;
    // What the layer shows now.
    virtual LayerPainting painting() const = 0;

protected:
    // Call when what is painted changes.
    void repaint();
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    OverflowLayer *m_layer;
};
