#include "hud_background_node.h"

#include <QLineF>
#include <QList>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGVertexColorMaterial>

#include <algorithm>

namespace {

// The background's colour anywhere under the grid: the base from top to bottom, each glow fading
// evenly from its centre to nothing at its radius, laid over each other as HudPainter paints them.
class BackgroundColours {
public:
    BackgroundColours(const HudPainter &painter, const HudGeometry &geometry, qreal height)
        : m_painter(painter), m_geometry(geometry), m_height(height) {}

    QColor at(qreal x, qreal y) const {
        QColor c = blendOver(withOpacity(m_painter.baseBottom(), m_height > 0 ? y / m_height : 0),
                             m_painter.background());
        c = blendOver(faded(m_painter.firstGlow(), m_geometry.first, x, y), c);
        return blendOver(faded(m_painter.secondGlow(), m_geometry.second, x, y), c);
    }

private:
    static QColor faded(const QColor &centre, const HudGeometry::Glow &glow, qreal x, qreal y) {
        const qreal left = glow.radius > 0 ? 1 - QLineF(glow.centre, QPointF(x, y)).length() / glow.radius : 0;
        return withOpacity(centre, centre.alphaF() * std::max<qreal>(0, left));
    }

    HudPainter m_painter;
    HudGeometry m_geometry;
    qreal m_height;
};

// Where the mesh's cells begin and end along one side: at every grid line, and at the side's
// ends, so that each cell lies between two lines.
QList<qreal> cellEdges(const QList<qreal> &lines, qreal length) {
    QList<qreal> edges{0, length};
    for (qreal at : lines)
        edges << at;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

QSGGeometry::ColoredPoint2D vertex(qreal x, qreal y, const QColor &color) {
    // Vertex colours are premultiplied.
    const QRgb rgba = qPremultiply(color.rgba());
    QSGGeometry::ColoredPoint2D point;
    point.set(float(x), float(y), uchar(qRed(rgba)), uchar(qGreen(rgba)), uchar(qBlue(rgba)), uchar(qAlpha(rgba)));
    return point;
}

QSGGeometryNode *vertexColouredNode(QSGGeometry *geometry, bool blended) {
    auto *material = new QSGVertexColorMaterial;
    material->setFlag(QSGMaterial::Blending, blended);
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// The base and both glows: opaque cells from grid line to grid line, coloured at their corners.
QSGGeometryNode *baseNode(const BackgroundColours &colours, const HudGeometry &g, qreal w, qreal h) {
    const QList<qreal> xs = cellEdges(g.verticalLines, w);
    const QList<qreal> ys = cellEdges(g.horizontalLines, h);
    const int cells = int((xs.size() - 1) * (ys.size() - 1));
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), cells * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    for (qsizetype j = 0; j + 1 < ys.size(); ++j) {
        const qreal y0 = ys[j], y1 = ys[j + 1];
        for (qsizetype i = 0; i + 1 < xs.size(); ++i) {
            const qreal x0 = xs[i], x1 = xs[i + 1];
            const auto topLeft = vertex(x0, y0, colours.at(x0, y0));
            const auto topRight = vertex(x1, y0, colours.at(x1, y0));
            const auto bottomLeft = vertex(x0, y1, colours.at(x0, y1));
            const auto bottomRight = vertex(x1, y1, colours.at(x1, y1));
            *v++ = topLeft;
            *v++ = topRight;
            *v++ = bottomLeft;
            *v++ = topRight;
            *v++ = bottomRight;
            *v++ = bottomLeft;
        }
    }
    return vertexColouredNode(geometry, false); // every vertex is opaque
}

// One unit wide, to the right of and below each line's position, as aliased lines are painted;
// laid over the base, twice where two lines cross.
QSGGeometryNode *gridNode(const QColor &colour, const HudGeometry &g, qreal w, qreal h) {
    const int quads = int(g.verticalLines.size() + g.horizontalLines.size());
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), quads * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    const auto quad = [&v, &colour](qreal x0, qreal y0, qreal x1, qreal y1) {
        *v++ = vertex(x0, y0, colour);
        *v++ = vertex(x1, y0, colour);
        *v++ = vertex(x0, y1, colour);
        *v++ = vertex(x1, y0, colour);
        *v++ = vertex(x1, y1, colour);
        *v++ = vertex(x0, y1, colour);
    };
    for (qreal x : g.verticalLines)
        quad(x, 0, x + 1, h);
    for (qreal y : g.horizontalLines)
        quad(0, y, w, y + 1);
    return vertexColouredNode(geometry, true);
}

} // namespace

QSGNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size) {
    const qreal w = size.width(), h = size.height();
    const HudGeometry g = hudGeometry(size);
    auto *root = new QSGNode;
    root->appendChildNode(baseNode(BackgroundColours(painter, g, h), g, w, h));
    root->appendChildNode(gridNode(painter.gridColor(), g, w, h));
    return root;
}
