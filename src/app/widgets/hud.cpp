/*
 * Derives the HUD's look from a theme and paints its background. Shadows, panels and text styles
 * come back as plain values, and the opacities of panels and background differ between dark and
 * light. For the background, paint takes positions from hudGeometry and shades from the colour
 * methods, then lays the base gradient, the two glows and the grid over each other in that order.
 */
#include "hud.h"

#include <QPainter>
#include <QRadialGradient>

QList<BoxShadow> neonGlow(const QColor &color, qreal strength) {
    return {
        {withOpacity(color, 0.28 * strength), 18 * strength, -2, {}},
        {withOpacity(color, 0.12 * strength), 36 * strength, -4, {}},
    };
}

BoxDecoration hudPanel(const HudTheme &theme, qreal glow, std::optional<QColor> tint) {
    const QColor t = tint.value_or(theme.scheme.primary);
    const QColor surface = theme.scheme.surface;
    const bool dark = theme.brightness == Brightness::Dark;
    BoxDecoration d;
    d.topRadius = d.bottomRadius = 16;
    d.fillStart = blendOver(withOpacity(t, dark ? 0.10 : 0.06), surface);
    d.fillEnd = dark ? withOpacity(surface, 0.92) : surface;
    d.border = withOpacity(t, dark ? 0.38 : 0.30);
    d.borderWidth = 1;
    // Light panels keep one soft shadow; the glow strength only shapes the dark glow.
    d.shadows = dark ? neonGlow(t, glow) : QList<BoxShadow>{{withOpacity(t, 0.10), 14, 0, {}}};
    return d;
}

GlowTextStyle glowText(const QColor &color) {
    return {color, 22, 800, 0.3, withOpacity(color, 0.55), 12};
}

// Glow positions and radii scale with the area, while the grid keeps its fixed step. For 400 by
// 800, r is 440, the glows sit at (32, 16) and (380, 736) with radii 440 and 396, and there are 12
// vertical and 23 horizontal lines. A zero width gives no vertical lines.
HudGeometry hudGeometry(const QSizeF &size) {
    const qreal w = size.width(), h = size.height();
    const qreal r = 0.55 * qMax(w, h);
    HudGeometry g;
    g.first = {{0.08 * w, 0.02 * h}, r};
    g.second = {{0.95 * w, 0.92 * h}, 0.9 * r};
    for (qreal x = 0; x < w; x += hudGridStep)
        g.verticalLines << x;
    for (qreal y = 0; y < h; y += hudGridStep)
        g.horizontalLines << y;
    return g;
}

HudPainter HudPainter::fromTheme(const HudTheme &theme) {
    return {theme.scheme.primary, theme.scheme.secondary, theme.windowBackground,
            theme.brightness == Brightness::Dark};
}

QColor HudPainter::baseBottom() const {
    return blendOver(withOpacity(m_accent, m_dark ? 0.05 : 0.04), m_background);
}

QColor HudPainter::firstGlow() const {
    return withOpacity(m_accent, m_dark ? 0.16 : 0.07);
}

QColor HudPainter::secondGlow() const {
    return withOpacity(m_secondary, m_dark ? 0.12 : 0.05);
}

QColor HudPainter::gridColor() const {
    return m_dark ? withOpacity(Qt::white, 0.035) : withOpacity(m_accent, 0.05);
}

// Comparing these four is enough for the colours, since each shade paint uses derives from them; a
// change of size is not covered here.
bool HudPainter::shouldRepaint(const HudPainter &old) const {
    return m_accent != old.m_accent || m_secondary != old.m_secondary || m_background != old.m_background ||
           m_dark != old.m_dark;
}

void HudPainter::paint(QPainter &p, const QSizeF &size) const {
    const qreal w = size.width(), h = size.height();
    const HudGeometry g = hudGeometry(size);
    p.save();
    p.setPen(Qt::NoPen);

    QLinearGradient base(QPointF(w / 2, 0), QPointF(w / 2, h));
    base.setColorAt(0, m_background);
    base.setColorAt(1, baseBottom());
    p.fillRect(QRectF(0, 0, w, h), base);

    auto glow = [&p](const HudGeometry::Glow &at, const QColor &centre) {
        if (at.radius <= 0)
            return;
        QRadialGradient gradient(at.centre, at.radius);
        gradient.setColorAt(0, centre);
        // Ending on the same colour at zero opacity keeps the hue constant, so only the alpha
        // falls towards the rim.
        gradient.setColorAt(1, withOpacity(centre, 0));
        p.setBrush(gradient);
        p.drawEllipse(at.centre, at.radius, at.radius);
    };
    p.setRenderHint(QPainter::Antialiasing, true);
    glow(g.first, firstGlow());
    glow(g.second, secondGlow());

    // Separate one-unit lines, anchored at the top left; nothing moves.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gridColor(), 1));
    for (qreal x : g.verticalLines)
        p.drawLine(QPointF(x, 0), QPointF(x, h));
    for (qreal y : g.horizontalLines)
        p.drawLine(QPointF(0, y), QPointF(w, y));
    p.restore();
}
