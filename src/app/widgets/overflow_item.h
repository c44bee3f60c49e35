// An item whose painting may reach beyond its own box (glows and shadows), through a painted
// layer below its children. The item's own geometry stays the box that layouts see.
#pragma once

#include <QQuickItem>
#include <QQuickPaintedItem>

class OverflowItem;

class OverflowLayer final : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit OverflowLayer(OverflowItem *owner);
    void paint(QPainter *painter) override;

private:
    OverflowItem *m_owner;
};

class OverflowItem : public QQuickItem {
    Q_OBJECT
public:
    explicit OverflowItem(QQuickItem *parent = nullptr);

    // How far painting reaches outside the box.
    virtual qreal reach() const = 0;
    // Paints with the box at `box` in the layer's coordinates.
    virtual void paintOver(QPainter &painter, const QRectF &box) = 0;

protected:
    // Call when what is painted changes.
    void repaint();
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    OverflowLayer *m_layer;
};
