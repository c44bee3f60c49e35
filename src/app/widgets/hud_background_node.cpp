#include "hud_background_node.h"

#include <QLineF>
#include <QList>
#include <QSGGeometryNode>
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
          m_grid(Rgba::of(painter.gridColor())), m_geometry(geometry), m_height(height) {}

    // The colour at (x, y), with the grid laid over it `lines` times (0, 1 or, where two lines
    // cross, 2).
    Rgba at(double x, double y, int lines) const {
        Rgba c = lerp(m_top, m_bottom, m_height > 0 ? y / m_height : 0);
        c.a = 1;
        c = c.under(m_firstGlow, fade(m_geometry.first, x, y));
        c = c.under(m_secondGlow, fade(m_geometry.second, x, y));
        for (int i = 0; i < lines; ++i)
            c = c.under(m_grid);
        return c;
    }

private:
    static double fade(const HudGeometry::Glow &glow, double x, double y) {
        if (glow.radius <= 0)
            return 0;
        return std::max(0.0, 1 - QLineF(glow.centre, QPointF(x, y)).length() / glow.radius);
    }

    Rgba m_top, m_bottom, m_firstGlow, m_secondGlow, m_grid;
    HudGeometry m_geometry;
    double m_height;
};

// Where the mesh's cells begin and end along one side: both edges of every one-unit line, and
// the side's ends.
QList<double> cellEdges(const QList<qreal> &lines, double length) {
    QList<double> edges{0, length};
    for (qreal at : lines) {
        edges << at << std::min<double>(at + 1, length);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

QSGGeometry::ColoredPoint2D vertex(double x, double y, const Rgba &c) {
    // Opaque, so premultiplied and plain colours are the same.
    const auto channel = [](double v) { return uchar(std::clamp(v * 255 + 0.5, 0.0, 255.0)); };
    QSGGeometry::ColoredPoint2D point;
    point.set(float(x), float(y), channel(c.r), channel(c.g), channel(c.b), 255);
    return point;
}

} // namespace

QSGGeometryNode *makeHudBackgroundNode(const HudPainter &painter, const QSizeF &size) {
    const double w = size.width(), h = size.height();
    const HudGeometry g = hudGeometry(size);
    const BackgroundColours colours(painter, g, h);
    const QList<double> xs = cellEdges(g.verticalLines, w);
    const QList<double> ys = cellEdges(g.horizontalLines, h);
    // A cell that starts on a line position and is one unit wide is that line.
    const auto onLine = [](const QList<qreal> &lines, double from) { return lines.contains(from); };

    const int cells = int((xs.size() - 1) * (ys.size() - 1));
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), cells * 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    for (qsizetype j = 0; j + 1 < ys.size(); ++j) {
        const double y0 = ys[j], y1 = ys[j + 1];
        const int horizontal = onLine(g.horizontalLines, y0) ? 1 : 0;
        for (qsizetype i = 0; i + 1 < xs.size(); ++i) {
            const double x0 = xs[i], x1 = xs[i + 1];
            const int lines = horizontal + (onLine(g.verticalLines, x0) ? 1 : 0);
            const auto topLeft = vertex(x0, y0, colours.at(x0, y0, lines));
            const auto topRight = vertex(x1, y0, colours.at(x1, y0, lines));
            const auto bottomLeft = vertex(x0, y1, colours.at(x0, y1, lines));
            const auto bottomRight = vertex(x1, y1, colours.at(x1, y1, lines));
            *v++ = topLeft;
            *v++ = topRight;
            *v++ = bottomLeft;
            *v++ = topRight;
            *v++ = bottomRight;
            *v++ = bottomLeft;
        }
    }

    auto *material = new QSGVertexColorMaterial;
    material->setFlag(QSGMaterial::Blending, false); // every vertex is opaque
    auto *node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}
