#include "velk_zoom.h"

#include <algorithm>
#include <cmath>
#include <QVector3D>
#include <QVector4D>
#include <QWheelEvent>

VelkZoomState::VelkZoomState(QObject *parent) : QObject(parent) {}

qreal VelkZoomState::largestScaleOf(const QMatrix4x4 &matrix) {
    qreal largest = 0;
    for (int axis = 0; axis < 3; ++axis)
        largest = std::max(largest, qreal(matrix.column(axis).toVector3D().length()));
    return largest;
}

QString VelkZoomState::badgeTextFor(qreal scale) {
    return QString::number(std::lround(scale * 100)) + QStringLiteral("%  →  100%");
}

void VelkZoomState::setMaxScale(qreal maxScale) {
    // std::clamp in apply() needs its lower bound not to exceed its upper one.
    maxScale = std::max(maxScale, minScale);
    if (qFuzzyCompare(m_maxScale, maxScale))
        return;
    m_maxScale = maxScale;
    Q_EMIT maxScaleChanged();
    apply(m_s, m_shift);
}

void VelkZoomState::setViewWidth(qreal width) {
    if (qFuzzyCompare(m_viewWidth, width))
        return;
    m_viewWidth = width;
    apply(m_s, m_shift);
}

void VelkZoomState::setViewHeight(qreal height) {
    if (qFuzzyCompare(m_viewHeight, height))
        return;
    m_viewHeight = height;
    apply(m_s, m_shift);
}

void VelkZoomState::apply(qreal s, QPointF shift) {
    s = std::clamp(s, minScale, m_maxScale);
    // The magnified page keeps covering the whole view: its left and top edges stay at or before
    // the view's, its right and bottom edges at or after.
    shift.setX(std::clamp(shift.x(), m_viewWidth * (1 - s), 0.0));
    // In a view 400 high at scale 2 the shift may run from -400 to 0; at scale 1 both bounds are
    // 0.
    shift.setY(std::clamp(shift.y(), m_viewHeight * (1 - s), 0.0));
    QMatrix4x4 matrix;
    matrix.translate(float(shift.x()), float(shift.y()));
    matrix.scale(float(s));
    m_s = s;
    m_shift = shift;
    if (matrix != m_matrix) {
        m_matrix = matrix;
        Q_EMIT matrixChanged();
    }
    track();
}

void VelkZoomState::track() {
    const qreal now = largestScaleOf(m_matrix);
    // Compared with the last published scale, so small steps add up: from 1.0, 1.006 is silent and
    // 1.012 is published.
    if (std::abs(now - m_scale) <= rebuildThreshold)
        return;
    m_scale = now;
    Q_EMIT scaleChanged();
}

void VelkZoomState::zoomBy(qreal factor, QPointF focal) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // Clamped before the shift is worked out, so both use the same scale. From scale 1 without
    // shift, factor 2 around (100, 50) gives the shift (-100, -50).
    const qreal s = std::clamp(m_s * factor, minScale, m_maxScale);
    // The point of the page under the focal point stays under it.
    const QPointF onPage = (focal - m_shift) / m_s;
    apply(s, focal - onPage * s);
}

void VelkZoomState::panBy(QPointF delta) {
    apply(m_s, m_shift + delta);
}

void VelkZoomState::pinchStep(qreal factor, QPointF focal, QPointF delta) {
    panBy(delta);
    zoomBy(factor, focal);
}

bool VelkZoomState::wheel(QPointF at, QPoint angleDelta, QPoint pixelDelta, int modifiers) {
    if (modifiers & Qt::ControlModifier) {
        if (angleDelta.y() != 0)
            zoomBy(std::pow(1.2, angleDelta.y() / 120.0), at);
        return true;
    }
    if (m_s <= minScale)
        return false;
    panBy(pixelDelta.isNull() ? QPointF(angleDelta) * (notchPan / 120.0) : QPointF(pixelDelta));
    return true;
}

void VelkZoomState::show(QRectF rect) {
    const auto along = [](qreal start, qreal end, qreal view) {
        if (end - start > view || start < 0)
            return -start;
        return end > view ? view - end : 0.0;
    };
    panBy(QPointF(along(rect.left(), rect.right(), m_viewWidth),
                  along(rect.top(), rect.bottom(), m_viewHeight)));
}

void VelkZoomState::setMatrix(const QMatrix4x4 &matrix) {
    apply(largestScaleOf(matrix), matrix.map(QPointF(0, 0)));
}

void VelkZoomState::reset() {
    apply(1.0, QPointF());
}

VelkZoomWheel::VelkZoomWheel(QQuickItem *parent) : QQuickItem(parent) {}

void VelkZoomWheel::setZoom(VelkZoomState *zoom) {
    if (m_zoom == zoom)
        return;
    m_zoom = zoom;
    Q_EMIT zoomChanged();
}

void VelkZoomWheel::wheelEvent(QWheelEvent *event) {
    if (!m_zoom || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the page's own
        return;
    }
    m_zoom->wheel(event->position(), event->angleDelta(), event->pixelDelta(), int(event->modifiers()));
    event->accept();
}
