// Paints a BoxDecoration (fill, border, shadows) and soft glows with a QPainter only, so glows
// look the same on every scene-graph backend, the software one of tests and screenshots included.
// Blurs are computed on images and kept until the shape or its shadows change.
#pragma once

#include "hud.h"

#include <functional>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

// A rectangle with the top two and bottom two corners rounded by their own radii.
QPainterPath roundedBox(const QRectF &rect, qreal topRadius, qreal bottomRadius);

// The Gaussian sigma of a blur radius, as shadows and glows use it.
qreal blurSigma(qreal blurRadius);

// How far the shadows of a decoration reach outside its box.
qreal shadowReach(const QList<BoxShadow> &shadows);

// Blurs the alpha of `image` (Format_Alpha8) in place with three box passes.
void blurAlpha(QImage &image, qreal sigma);

// The blurred shape drawn by `shape` (in logical units, with `margin` free on every side of an area
// of `size`), filled with `color`. Draw it at (-margin, -margin).
QImage softShape(const QSizeF &size, qreal margin, qreal blurRadius, qreal dpr, const QColor &color,
                 const std::function<void(QPainter &)> &shape);

class BoxPainter {
public:
    // Paints `decoration` for a box at `box`, shadows first. The shadows are cached.
    void paint(QPainter &painter, const QRectF &box, const BoxDecoration &decoration);

private:
    QSizeF m_size;
    BoxDecoration m_for;
    qreal m_dpr = 0;
    QImage m_shadows;
    qreal m_margin = 0;
};
