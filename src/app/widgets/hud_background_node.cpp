#include "hud_background_node.h"

#include <QLineF>
#include <QList>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGVertexColorMaterial>

#include <algorithm>

namespace {

// A colour as four channels from 0 to 1, not premultiplied, for laying layers over each other.
struct Rgba {
    double r, g, b, a;
    static Rgba of(const QColor &c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }
    // `top` at its own opacity times `opacity` over this opaque colour.
    Rgba under(const Rgba &top, double opacity = 1) const {
        const double t = top.a * opacity;
        return {top.r * t + r * (1 - t), top.g * t + g * (1 - t), top.b * t + b * (1 - t), 1};
    }
};

Rgba lerp(const Rgba &from, const Rgba &to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// The background's colour anywhere: the base from top to bottom, each glow fading evenly from
// its centre to nothing at its radius, as HudPainter paints them.
class BackgroundColours {
public:
    BackgroundColours(const HudPainter &painter, const HudGeometry &geometry, double height)
        : m_top(Rgba::of(painter.background())), m_bottom(Rgba::of(painter.baseBottom())),
          m_firstGlow(Rgba::of(painter.firstGlow())), m_secondGlow(Rgba::of(painter.secondGlow())),
          m_geometry(geometry), m_height(height) {}

    // The colour at (x, y), under the grid.
    Rgba at(double x, double y) const {
        Rgba c = lerp(m_top, m_bottom, m_height > 0 ? y / m_height : 0);
        c.a = 1;
        c = c.under(m_firstGlow, fade(m_geometry.first, x, y));
        return c.under(m_secondGlow, fade(m_geometry.second, x, y));
    }

private:
    static double fade(const HudGeometry::Glow &glow, double x, double y) {
        if (glow.radius <= 0)
            return 0;
        return std::max(0.0, 1 - QLineF(glow.centre, QPointF(x, y)).length() / glow.radius);
    }

    Rgba m_top, m_bottom, m_firstGlow, m_secondGlow;
    HudGeometry m_geometry;
    double m_height;
};

// Where the mesh's cells begin and end along one side: at every grid line, and at the side's
// ends, so that each cell lies between two lines.
QList<double> cellEdges(const QList<qreal> &lines, double length) {
    QList<double> edges{0, length};
    for (qreal at : lines)
        edges << at;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

QSGGeometry::ColoredPoint2D vertex(double x, double y, const Rgba &c) {
    // Premultiplied, as vertex colours are.
    const auto channel = [](double v) { return uchar(std::clamp(v * 255 + 0.5, 0.0, 255.0)); };
    QSGGeometry::ColoredPoint2D point;
    point.set(float(x), float(y), channel(c.r * c.a), channel(c.g * c.a), channel(c.b * c.a), channel(c.a));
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
QSGGeometryNode *baseNode(const BackgroundColours &colours, const HudGeometry &g, double w, double h) {
    const QList<double> xs = cellEdges(g.verticalLines, w);
    const QList<double> ys = cellEdges(g.horizontalLines, h);
    const int cells = int((xs.size() - 1) * (ys.size() - 1));
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), cells * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    for (qsizetype j = 0; j + 1 < ys.size(); ++j) {
        const double y0 = ys[j], y1 = ys[j + 1];
        for (qsizetype i = 0; i + 1 < xs.size(); ++i) {
            const double x0 = xs[i], x1 = xs[i + 1];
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
QSGGeometryNode *gridNode(const Rgba &colour, const HudGeometry &g, double w, double h) {
    const int quads = int(g.verticalLines.size() + g.horizontalLines.size());
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), quads * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    const auto quad = [&v, &colour](double x0, double y0, double x1, double y1) {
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
    const double w = size.width(), h = size.height();
    const HudGeometry g = hudGeometry(size);
    auto *root = new QSGNode;
    root->appendChildNode(baseNode(BackgroundColours(painter, g, h), g, w, h));
    root->appendChildNode(gridNode(Rgba::of(painter.gridColor()), g, w, h));
    return root;
}
