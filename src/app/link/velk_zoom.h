// Page zoom: the transformation that magnifies the whole page stack (pages, and the sheets and
// dialogs opened over them) from 100 % to the largest magnification, and the current scale that
// the reset badge follows; and the area around the page stack that takes Ctrl + wheel before the
// page does. The view (VelkZoom.qml) feeds the pointer gestures in and reads the matrix back;
// what a gesture does to the transformation is decided here.
#pragma once

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <qqmlregistration.h>
#include <QQuickItem>
#include <QRectF>
#include <QString>

class QWheelEvent;

class VelkZoomState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The largest magnification; 4 from the page wrapper.
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)
    // The size of the area the page stack fills; the magnified page always covers it.
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY matrixChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY matrixChanged)
    // The transformation of the page stack: a scale around the top left, then a shift.
    Q_PROPERTY(QMatrix4x4 matrix READ matrix NOTIFY matrixChanged)
    // The current scale: follows the transformation only when it moves by more than 0.01, so
    // pans and the small steps of a gesture do not rebuild what depends on it.
    Q_PROPERTY(qreal scale READ scale NOTIFY scaleChanged)
    // Above 101 %: the badge shows and dragging pans the page.
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY scaleChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY scaleChanged)
public:
    explicit VelkZoomState(QObject *parent = nullptr);

    static constexpr qreal minScale = 1.0;
    static constexpr qreal rebuildThreshold = 0.01;

    // The largest scale factor of the transformation on any axis.
    static qreal largestScaleOf(const QMatrix4x4 &matrix);
    // The scale × 100 rounded (halves away from zero), then "%  →  100%".
    static QString badgeTextFor(qreal scale);

    qreal maxScale() const { return m_maxScale; }
    void setMaxScale(qreal maxScale);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);
    const QMatrix4x4 &matrix() const { return m_matrix; }
    qreal scale() const { return m_scale; }
    bool zoomed() const { return m_scale > 1.01; }
    QString badgeText() const { return badgeTextFor(m_scale); }

    // The transformation's own scale and shift, as a gesture last left them.
    qreal matrixScale() const { return m_s; }
    QPointF shift() const { return m_shift; }

    // Magnifies by `factor` around `focal` (a point of the view), within 100 % and the largest.
    Q_INVOKABLE void zoomBy(qreal factor, QPointF focal);
    // Moves the magnified page by `delta`, never so far that the view shows past its edges.
    Q_INVOKABLE void panBy(QPointF delta);
    // One step of a pinch: the fingers' spread changed by `factor` around `focal`, which moved
    // by `delta` since the last step.
    Q_INVOKABLE void pinchStep(qreal factor, QPointF focal, QPointF delta);
    // The wheel at `at`, as a desktop has it: with Ctrl held (also how a Windows trackpad's pinch
    // arrives) it zooms around the pointer, 1.2 times per notch, and gives true. Without Ctrl it
    // never zooms: a scroll the page did not take pans the magnified page (a notch by
    // `notchPan`), and gives false at 100 %, where there is nothing to pan.
    Q_INVOKABLE bool wheel(QPointF at, QPoint angleDelta, QPoint pixelDelta, int modifiers);
    static constexpr qreal notchPan = 60; // three lines of 20 units
    // Pans the magnified page just far enough to show `rect` (in the view's coordinates) whole,
    // its top left first when it is larger than the view: where the keyboard's focus went.
    Q_INVOKABLE void show(QRectF rect);
    // Sets any transformation, as a viewer writes it; the scale follows by the rule above.
    Q_INVOKABLE void setMatrix(const QMatrix4x4 &matrix);
    // Back to 100 % with no shift.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void maxScaleChanged();
    void matrixChanged();
    void scaleChanged();

private:
    void apply(qreal s, QPointF shift);
    void track();

    qreal m_maxScale = 4.0;
    qreal m_viewWidth = 0;
    qreal m_viewHeight = 0;
    qreal m_s = 1.0;
    QPointF m_shift;
    QMatrix4x4 m_matrix;
    qreal m_scale = 1.0;
};

// A layer over the page stack that takes the wheel only while Ctrl is held: Ctrl + wheel over
// any part of the page zooms it, before a list under the pointer could scroll with it. Every
// other wheel, and every press, drag and hover, passes through to the page beneath.
class VelkZoomWheel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The transformation that Ctrl + wheel changes.
    Q_PROPERTY(VelkZoomState *zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
public:
    explicit VelkZoomWheel(QQuickItem *parent = nullptr);

    VelkZoomState *zoom() const { return m_zoom; }
    void setZoom(VelkZoomState *zoom);

Q_SIGNALS:
    void zoomChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<VelkZoomState> m_zoom;
};
