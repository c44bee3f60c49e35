// The HUD blocks that give every screen its look, as values: the background painter and its
// geometry, the panel decoration, the neon glow and the glowing text style. The painted items
// of hud_items.h draw them; nothing here keeps state or reacts to input.
#pragma once

#include "theme/hud_theme.h"

#include <optional>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;

// One box shadow: the box grown by `spread` (shrunk when negative), blurred by `blurRadius`,
// moved by `offset`.
struct BoxShadow {
    QColor color;
    qreal blurRadius = 0;
    qreal spread = 0;
    QPointF offset;
    bool operator==(const BoxShadow &) const = default;
};

// The two shadows of a neon glow around a box, for colour `color` at strength `strength`.
QList<BoxShadow> neonGlow(const QColor &color, qreal strength);

// A box: corner radii (top two and bottom two), a linear fill from `fillStart` at the top left
// to `fillEnd` at the bottom right (or top to bottom when `vertical`), a border and shadows.
struct BoxDecoration {
    qreal topRadius = 0;
    qreal bottomRadius = 0;
    QColor fillStart, fillEnd;
    bool vertical = false;
    QColor border;
    qreal borderWidth = 0;
    QList<BoxShadow> shadows;
    bool operator==(const BoxDecoration &) const = default;
};

// The glass-like panel behind a content block, at glow strength `glow` (callers pass 0.35 to
// 0.8), tinted with `tint` (the theme's accent when absent).
BoxDecoration hudPanel(const HudTheme &theme, qreal glow, std::optional<QColor> tint = std::nullopt);

// The style of big glowing figures.
struct GlowTextStyle {
    QColor color;
    qreal size = 22;
    int weight = 800;
    qreal letterSpacing = 0.3;
    QColor shadowColor;
    qreal shadowBlur = 12;
};
GlowTextStyle glowText(const QColor &color);

// Where the background's glows and grid lines fall for an area of `size`.
struct HudGeometry {
    struct Glow {
        QPointF centre;
        qreal radius = 0;
    };
    Glow first;                   // accent, top left
    Glow second;                  // secondary colour, bottom right
    QList<qreal> verticalLines;   // x of each vertical line, from 0 every 36 while < width
    QList<qreal> horizontalLines; // y of each horizontal line, from 0 every 36 while < height
};
inline constexpr qreal hudGridStep = 36;
HudGeometry hudGeometry(const QSizeF &size);

// Paints the HUD background: gradient base, two radial glows, the fixed grid.
class HudPainter {
public:
    HudPainter(const QColor &accent, const QColor &secondary, const QColor &background, bool dark)
        : m_accent(accent), m_secondary(secondary), m_background(background), m_dark(dark) {}
    static HudPainter fromTheme(const HudTheme &theme);

    void paint(QPainter &painter, const QSizeF &size) const;
    // True when any of the four fields differs from the painter it replaces.
    bool shouldRepaint(const HudPainter &old) const;

    QColor accent() const { return m_accent; }
    QColor secondary() const { return m_secondary; }
    QColor background() const { return m_background; }
    bool dark() const { return m_dark; }
    // The colour at the bottom of the base gradient.
    QColor baseBottom() const;
    // The centre colours of the two glows (each fades to nothing at its radius) and the grid's.
    QColor firstGlow() const;
    QColor secondGlow() const;
    QColor gridColor() const;

private:
    QColor m_accent, m_secondary, m_background;
    bool m_dark;
};
