/*
 * Items here hand the scene graph what to draw, by two routes. The overflow items store a
 * property, then ask for a repaint and signal the change; their painting() returns a closure
 * holding copies of its inputs, so it reads nothing from the item when it runs. HudBackground
 * builds scene-graph nodes itself and rebuilds them only after m_changed is set. A glow is blurred
 * first and drawn beneath the sharp shape, which is why reach() and the offset of the glow picture
 * must agree.
 */
#include "hud_items.h"

#include "hud_background_node.h"
#include "icons.h"
#include "theme/theme_object.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

namespace {

qreal deviceRatio(const QPainter &painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

} // namespace

// --- HudBackground

HudBackground::HudBackground(QQuickItem *parent)
    : QQuickItem(parent), m_painter(HudPainter::fromTheme(ThemeObject::shown())) {
    // Without this flag Qt never calls updatePaintNode().
    setFlag(ItemHasContents);
}

// The comparison must come before the assignment, which overwrites the old painter. The new one is
// stored even when it needs no repaint, but then no signal goes out.
bool HudBackground::setPainter(const HudPainter &painter) {
    const bool repaint = painter.shouldRepaint(m_painter);
    m_painter = painter;
    if (repaint) {
        m_changed = true;
        update();
        Q_EMIT painterChanged();
    }
    return repaint;
}

void HudBackground::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new nodes, since they are built from the item's own origin.
    if (newGeometry.size() != oldGeometry.size()) {
        m_changed = true;
        update();
    }
}

// Qt calls this while the GUI thread is blocked, so the members can be read here. An empty item
// drops its nodes and returns null; the next call then gets a null `old` and builds afresh even if
// m_changed is false.
QSGNode *HudBackground::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    if (old && !m_changed)
        return old;
    m_changed = false;
    delete old;
    if (width() <= 0 || height() <= 0)
        return nullptr;
    QQuickWindow *shown = window();
    if (shown->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return makeHudBackgroundNode(m_painter, size());
    const qreal dpr = shown->effectiveDevicePixelRatio();
    // The picture is sized in device pixels but painted in item units: 400 x 300 at a ratio of 1.5
    // gives 600 x 450 pixels.
    QImage picture((size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    QPainter painter(&picture);
    m_painter.paint(painter, size());
    painter.end();
    QSGImageNode *node = shown->createImageNode();
    node->setTexture(shown->createTextureFromImage(picture));
    // The node deletes the texture with itself; otherwise each rebuild would leak one.
    node->setOwnsTexture(true);
    node->setRect(boundingRect());
    return node;
}

// --- DecoratedBox, HudPanel, GlowBox

LayerPainting DecoratedBox::painting() const {
    return [decoration = decoration()](QPainter &painter, const QRectF &box) { paintBox(painter, box, decoration); };
}

void DecoratedBox::changed() {
    repaint();
    Q_EMIT decorationChanged();
}

BoxDecoration HudPanel::decoration() const {
    return hudPanel(ThemeObject::shown(), m_glow, tint());
}

void HudPanel::setGlow(qreal g) {
    if (qFuzzyCompare(g, m_glow))
        return;
    m_glow = g;
    changed();
}

QColor HudPanel::tint() const {
    return m_tint.isValid() ? m_tint : ThemeObject::shown().scheme.primary;
}

// Compares with the stored colour, not tint(), so setting the current accent explicitly still pins
// it against later theme changes.
void HudPanel::setTint(const QColor &c) {
    if (c == m_tint)
        return;
    m_tint = c;
    changed();
}

BoxDecoration GlowBox::decoration() const {
    BoxDecoration d;
    d.topRadius = m_radius;
    // Zero is a real value here: radius 12 with bottomRadius 0 squares the lower corners, while -1
    // gives 12 all round.
    d.bottomRadius = m_bottomRadius < 0 ? m_radius : m_bottomRadius;
    d.fillStart = m_color;
    d.fillEnd = m_gradientEnd.isValid() ? m_gradientEnd : m_color;
    d.vertical = true;
    d.border = m_border;
    d.borderWidth = m_borderWidth;
    if (m_glowColor.isValid() && m_glowStrength > 0)
        d.shadows = neonGlow(m_glowColor, m_glowStrength);
    return d;
}

// --- GlowText

GlowText::GlowText(QQuickItem *parent)
    : OverflowItem(parent), m_style(glowText(ThemeObject::shown().scheme.onSurface)) {
    restyle();
}

QFont GlowText::font() const {
    TextStyle style{m_style.size, m_style.weight, m_style.letterSpacing, m_style.color};
    return style.font();
}

qreal GlowText::reach() const {
    // Three sigmas of the blur, rounded up: a sigma of 4.2 gives 12.6, so 13 units on each side.
    return std::ceil(3 * blurSigma(m_style.shadowBlur));
}

// Measures with the same font() that painting() draws with, so the implicit size fits the text; it
// is set before changed() is emitted.
void GlowText::restyle() {
    const QFontMetricsF metrics(font());
    setImplicitWidth(std::ceil(metrics.horizontalAdvance(m_text)));
    setImplicitHeight(std::ceil(metrics.height()));
    repaint();
    Q_EMIT changed();
}

void GlowText::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    restyle();
}

void GlowText::setColor(const QColor &color) {
    if (color == m_style.color)
        return;
    // The style is made anew so that the glow follows the colour; the size is carried over because
    // the new style would replace it.
    const qreal size = m_style.size;
    m_style = glowText(color);
    m_style.size = size;
    restyle();
}

void GlowText::setPixelSize(qreal size) {
    if (qFuzzyCompare(size, m_style.size))
        return;
    m_style.size = size;
    restyle();
}

LayerPainting GlowText::painting() const {
    const QFont f = font();
    return [f, ascent = QFontMetricsF(f).ascent(), text = m_text, style = m_style, size = size(),
            r = reach()](QPainter &painter, const QRectF &box) {
        // The glow text is drawn in black, its colour being passed separately. The picture has a
        // margin of r, so it is placed r up and left of the box to line up with the sharp text.
        const QImage glow = softShape(size, r, style.shadowBlur, deviceRatio(painter), style.shadowColor, [&](QPainter &p) {
            p.setFont(f);
            p.setPen(Qt::black);
            // drawText() takes the baseline, hence the shift down by the ascent.
            p.drawText(QPointF(0, ascent), text);
        });
        painter.drawImage(box.topLeft() - QPointF(r, r), glow);
        painter.setFont(f);
        painter.setPen(style.color);
        painter.drawText(box.topLeft() + QPointF(0, ascent), text);
    };
}

// --- HudIcon

HudIcon::HudIcon(QQuickItem *parent) : OverflowItem(parent) {
    setImplicitWidth(24);
    setImplicitHeight(24);
}

qreal HudIcon::reach() const {
    return m_glowColor.isValid() ? std::ceil(3 * blurSigma(m_glowBlur)) : 0;
}

void HudIcon::touch() {
    repaint();
    Q_EMIT changed();
}

void HudIcon::setName(const QString &v) {
    if (v != m_name) {
        m_name = v;
        touch();
    }
}
void HudIcon::setColor(const QColor &v) {
    if (v != m_color) {
        m_color = v;
        touch();
    }
}
void HudIcon::setGlowColor(const QColor &v) {
    if (v != m_glowColor) {
        m_glowColor = v;
        touch();
    }
}
void HudIcon::setGlowBlur(qreal v) {
    if (!qFuzzyCompare(v, m_glowBlur)) {
        m_glowBlur = v;
        touch();
    }
}

LayerPainting HudIcon::painting() const {
    const qreal scale = qMin(width(), height()) / hudIconGrid;
    // Centres the square icon: in a 48 x 24 item it is 24 wide, with an inset of 12 at the left
    // and 0 at the top.
    const QPointF inset((width() - hudIconGrid * scale) / 2, (height() - hudIconGrid * scale) / 2);
    // Used for both glow and icon, so the two coincide. The stroke width is in grid units and
    // scales with the path.
    const auto draw = [path = hudIconPath(m_name), scale, inset](QPainter &p, const QColor &color) {
        p.save();
        p.translate(inset);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, hudIconStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.restore();
    };
    const bool glows = m_glowColor.isValid() && m_glowBlur > 0;
    return [draw, glows, color = m_color, glowColor = m_glowColor, blur = m_glowBlur, size = size(),
            r = reach()](QPainter &painter, const QRectF &box) {
        if (glows) {
            const QImage glow = softShape(size, r, blur, deviceRatio(painter), glowColor,
                                          [&](QPainter &p) { draw(p, Qt::black); });
            painter.drawImage(box.topLeft() - QPointF(r, r), glow);
        }
        painter.save();
        painter.translate(box.topLeft());
        draw(painter, color);
        painter.restore();
    };
}

// --- HudArc

HudArc::HudArc(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The properties are plain MEMBERs without setters, so their change signal has to trigger the
    // repaint.
    connect(this, &HudArc::changed, this, [this] { update(); });
}

void HudArc::paint(QPainter *painter) {
    const qreal half = m_lineWidth / 2;
    // Inset by half the line so the stroke stays inside: width 40 with a line of 3 spans 1.5 to
    // 38.5.
    const QRectF r = QRectF(0, 0, width(), height()).adjusted(half, half, -half, -half);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, negative being clockwise: from the top round to the
    // left, leaving the upper left quarter open.
    painter->drawArc(r, 90 * 16, -270 * 16);
}
