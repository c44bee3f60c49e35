#include "hud_background_node.h"

#include <cmath>
#include <numbers>
#include <QSGFlatColorMaterial>
#include <QSGClipNode>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

namespace {

// Enough segments that a chord and its arc differ by less than a pixel's worth of fade.
constexpr int kGlowSegments = 96;

QSGGeometry::ColoredPoint2D colouredPoint(qreal x, qreal y, const QColor &color) {
    // Vertex colours are premultiplied.
    const QRgb rgba = qPremultiply(color.rgba());
    QSGGeometry::ColoredPoint2D point;
    point.set(float(x), float(y), uchar(qRed(rgba)), uchar(qGreen(rgba)), uchar(qBlue(rgba)), uchar(qAlpha(rgba)));
    return point;
}

QSGGeometryNode *geometryNode(QSGGeometry *geometry, QSGMaterial *material) {
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

QSGGeometryNode *vertexColouredNode(QSGGeometry *geometry) {
    return geometryNode(geometry, new QSGVertexColorMaterial);
}

// Top to bottom, from the background colour to the base's bottom colour.
QSGNode *baseNode(const HudPainter &painter, qreal w, qreal h) {
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 4);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    v[0] = colouredPoint(0, 0, painter.background());
    v[1] = colouredPoint(w, 0, painter.background());
    v[2] = colouredPoint(0, h, painter.baseBottom());
    v[3] = colouredPoint(w, h, painter.baseBottom());
    return vertexColouredNode(geometry);
}

// The colour at the centre, fading evenly to nothing at the radius.
QSGNode *glowNode(const HudGeometry::Glow &glow, const QColor &centreColour) {
    auto *geometry =
        new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), kGlowSegments * 3);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    const QSGGeometry::ColoredPoint2D centre = colouredPoint(glow.centre.x(), glow.centre.y(), centreColour);
    const auto rim = [&glow](int i) {
        const qreal angle = 2 * std::numbers::pi * i / kGlowSegments;
        return colouredPoint(glow.centre.x() + glow.radius * std::cos(angle),
                             glow.centre.y() + glow.radius * std::sin(angle), Qt::transparent);
    };
    for (int i = 0; i < kGlowSegments; ++i) {
        v[3 * i] = centre;
        v[3 * i + 1] = rim(i);
        v[3 * i + 2] = rim(i + 1);
    }
    return vertexColouredNode(geometry);
}

// One unit wide, to the right of and below each line's position, as aliased lines are painted.
QSGNode *gridNode(const HudGeometry &g, const QColor &color, qreal w, qreal h) {
    const int quads = int(g.verticalLines.size() + g.horizontalLines.size());
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), quads * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsPoint2D();
    const auto quad = [&v](qreal x0, qreal y0, qreal x1, qreal y1) {
        v[0].set(float(x0), float(y0));
        v[1].set(float(x1), float(y0));
        v[2].set(float(x0), float(y1));
        v[3].set(float(x1), float(y0));
        v[4].set(float(x1), float(y1));
        v[5].set(float(x0), float(y1));
        v += 6;
    };
    for (qreal x : g.verticalLines)
        quad(x, 0, x + 1, h);
    for (qreal y : g.horizontalLines)
        quad(0, y, w, y + 1);
    auto *material = new QSGFlatColorMaterial;
    material->setColor(color);
    return geometryNode(geometry, material);
}

} // namespace

QSGNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size) {
    const qreal w = size.width(), h = size.height();
    const HudGeometry g = hudGeometry(size);
    auto *root = new QSGNode;
    root->appendChildNode(baseNode(painter, w, h));

    // The glows reach past the area; the clip keeps them inside it.
    auto *clip = new QSGClipNode;
    auto *clipShape = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
    QSGGeometry::updateRectGeometry(clipShape, QRectF(0, 0, w, h));
    clip->setGeometry(clipShape);
    clip->setFlag(QSGNode::OwnsGeometry);
    clip->setIsRectangular(true);
    clip->setClipRect(QRectF(0, 0, w, h));
    if (g.first.radius > 0)
        clip->appendChildNode(glowNode(g.first, painter.firstGlow()));
    if (g.second.radius > 0)
        clip->appendChildNode(glowNode(g.second, painter.secondGlow()));
    root->appendChildNode(clip);

    root->appendChildNode(gridNode(g, painter.gridColor(), w, h));
    return root;
}
