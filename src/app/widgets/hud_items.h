// The painted HUD blocks as items of the application module: the background, panels, glowing
// boxes, glowing figures, icons and the spinner. Each paints with QPainter (see box_painter.h).
#pragma once

#include "box_painter.h"
#include "hud.h"
#include "overflow_item.h"

#include <qqmlregistration.h>
#include <QQuickPaintedItem>

// Fills its area with the HUD background; its children show over it. The painter is made anew
// whenever one of its colours or the flag is set, and the area repaints only when it differs.
// Drawn as scene-graph geometry (hud_background_node.h); the software renderer, which draws no
// custom geometry, gets the same background painted into a picture.
class HudBackground : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY painterChanged)
    Q_PROPERTY(QColor secondary READ secondary WRITE setSecondary NOTIFY painterChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY painterChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY painterChanged)
public:
    explicit HudBackground(QQuickItem *parent = nullptr);

    const HudPainter &painter() const { return m_painter; }
    // Installs a new painter; true when it called for a repaint.
    bool setPainter(const HudPainter &painter);

    QColor accent() const { return m_painter.accent(); }
    QColor secondary() const { return m_painter.secondary(); }
    QColor background() const { return m_painter.background(); }
    bool dark() const { return m_painter.dark(); }
    void setAccent(const QColor &c) { setPainter({c, secondary(), background(), dark()}); }
    void setSecondary(const QColor &c) { setPainter({accent(), c, background(), dark()}); }
    void setBackground(const QColor &c) { setPainter({accent(), secondary(), c, dark()}); }
    void setDark(bool d) { setPainter({accent(), secondary(), background(), d}); }

Q_SIGNALS:
    void painterChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    HudPainter m_painter;
    bool m_changed = true; // the nodes no longer show the painter at the item's size
};

// A box painted from a BoxDecoration, its shadows reaching outside. `HudPanel` and `GlowBox`
// choose the decoration.
class DecoratedBox : public OverflowItem {
    Q_OBJECT
    Q_PROPERTY(qreal reach READ reach NOTIFY decorationChanged)
public:
    using OverflowItem::OverflowItem;
    qreal reach() const override { return shadowReach(decoration().shadows); }
    LayerPainting painting() const override;
    virtual BoxDecoration decoration() const = 0;

Q_SIGNALS:
    void decorationChanged();

protected:
    void changed();
};

// The glass-like panel behind a content block: `glow` strength, `tint` (the accent when unset).
class HudPanel : public DecoratedBox {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal glow READ glow WRITE setGlow NOTIFY decorationChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint RESET resetTint NOTIFY decorationChanged)
public:
    explicit HudPanel(QQuickItem *parent = nullptr) : DecoratedBox(parent) {}
    BoxDecoration decoration() const override;
    qreal glow() const { return m_glow; }
    void setGlow(qreal g);
    QColor tint() const;
    void setTint(const QColor &c);
    void resetTint() { setTint(QColor()); }

private:
    qreal m_glow = 0.5;
    QColor m_tint;
};

// A plain box with an optional neon glow: badges, bars, dialog and sheet surfaces.
class GlowBox : public DecoratedBox {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY decorationChanged)
    Q_PROPERTY(QColor gradientEnd MEMBER m_gradientEnd WRITE setGradientEnd NOTIFY
                   decorationChanged) // top to bottom
    Q_PROPERTY(QColor borderColor MEMBER m_border WRITE setBorderColor NOTIFY decorationChanged)
    Q_PROPERTY(qreal borderWidth MEMBER m_borderWidth WRITE setBorderWidth NOTIFY decorationChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius WRITE setRadius NOTIFY decorationChanged)
    Q_PROPERTY(qreal bottomRadius MEMBER m_bottomRadius WRITE setBottomRadius NOTIFY
                   decorationChanged) // < 0: as radius
    Q_PROPERTY(QColor glowColor MEMBER m_glowColor WRITE setGlowColor NOTIFY decorationChanged)
    Q_PROPERTY(qreal glowStrength MEMBER m_glowStrength WRITE setGlowStrength NOTIFY decorationChanged)
public:
    explicit GlowBox(QQuickItem *parent = nullptr) : DecoratedBox(parent) {}
    BoxDecoration decoration() const override;
    void setColor(const QColor &c) { set(m_color, c); }
    void setGradientEnd(const QColor &c) { set(m_gradientEnd, c); }
    void setBorderColor(const QColor &c) { set(m_border, c); }
    void setBorderWidth(qreal w) { set(m_borderWidth, w); }
    void setRadius(qreal r) { set(m_radius, r); }
    void setBottomRadius(qreal r) { set(m_bottomRadius, r); }
    void setGlowColor(const QColor &c) { set(m_glowColor, c); }
    void setGlowStrength(qreal s) { set(m_glowStrength, s); }

private:
    template <typename T> void set(T &field, const T &value) {
        if (field == value)
            return;
        field = value;
        changed();
    }
    QColor m_color = Qt::transparent, m_gradientEnd, m_border = Qt::transparent, m_glowColor;
    qreal m_borderWidth = 0, m_radius = 0, m_bottomRadius = -1, m_glowStrength = 0;
};

// One line of text with a soft glow of its own colour (glowText by default).
class GlowText : public OverflowItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY changed)
public:
    explicit GlowText(QQuickItem *parent = nullptr);
    qreal reach() const override;
    LayerPainting painting() const override;

    QString text() const { return m_text; }
    QColor color() const { return m_style.color; }
    qreal pixelSize() const { return m_style.size; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    void setPixelSize(qreal size);
    QFont font() const;

Q_SIGNALS:
    void changed();

private:
    void restyle();
    QString m_text;
    GlowTextStyle m_style;
};

// A vector icon of the application's own set, in `color`, with an optional glow.
class HudIcon : public OverflowItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY changed)
    Q_PROPERTY(qreal glowBlur READ glowBlur WRITE setGlowBlur NOTIFY changed)
public:
    explicit HudIcon(QQuickItem *parent = nullptr);
    qreal reach() const override;
    LayerPainting painting() const override;

    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    QColor glowColor() const { return m_glowColor; }
    qreal glowBlur() const { return m_glowBlur; }
    void setName(const QString &v);
    void setColor(const QColor &v);
    void setGlowColor(const QColor &v);
    void setGlowBlur(qreal v);

Q_SIGNALS:
    void changed();

private:
    void touch();
    QString m_name;
    QColor m_color = Qt::white, m_glowColor;
    qreal m_glowBlur = 0;
};

// The arc of a spinning progress indicator (the busy indicator turns it).
class HudArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal lineWidth MEMBER m_lineWidth NOTIFY changed)
public:
    explicit HudArc(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::white;
    qreal m_lineWidth = 3;
};
