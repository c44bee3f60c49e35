// Paints a BoxDecoration (fill, border, shadows) and soft glows with a QPainter only, so glows
// look the same on every scene-graph backend, the software one of tests and screenshots included.
// Blurs are computed on images; the painted layer that shows them holds the result.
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

// The same as softShape drawing roundedBox(rect, topRadius, bottomRadius), for a box in any size
// at the cost of a small one: the rows (and columns) of a box's straight sides are all alike, and
// so are the blurred ones far enough from its corners. So the box is drawn and blurred shortened
// by a whole number of pixels across its straight middle, and the middle row (column) of the
// result is repeated back to the full size.
QImage softBox(const QSizeF &size, qreal margin, const QRectF &rect, qreal topRadius, qreal bottomRadius,
               qreal blurRadius, qreal dpr, const QColor &color);

// Paints `decoration` for a box at `box`, shadows first. Nothing is kept: the painted layer holds
// the result, and it is painted again only when the box or its decoration changed.
void paintBox(QPainter &painter, const QRectF &box, const BoxDecoration &decoration);
