// The marks and arrows of the controls and the states they show: ticks, crosses, chevrons, the
// arrows of going back and up, refreshing and sending, searching, warnings, the cloud of the
// proof queue and the zoom's badge.
#include "icon_families.h"

namespace {

QPainterPath iconCheck() {
    QPainterPath p;
    p.moveTo(4.5, 12.5);
    p.lineTo(9.5, 17.5);
    p.lineTo(19.5, 6.5);
    return p;
}

QPainterPath iconClose() {
    QPainterPath p;
    p.moveTo(6, 6);
    p.lineTo(18, 18);
    p.moveTo(18, 6);
    p.lineTo(6, 18);
    return p;
}

QPainterPath iconChevronDown() {
    QPainterPath p;
    p.moveTo(6, 9);
    p.lineTo(12, 15);
    p.lineTo(18, 9);
    return p;
}

// A done mark: a tick inside a circle.
QPainterPath iconCheckCircle() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 9, 9);
    p.moveTo(8, 12.5);
    p.lineTo(10.8, 15.2);
    p.lineTo(16.2, 9.2);
    return p;
}

// A step still open.
QPainterPath iconCircle() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 9, 9);
    return p;
}

// Refresh: an open circle with an arrow head.
QPainterPath iconRefresh() {
    QPainterPath p;
    p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
    p.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 290);
    p.moveTo(15.8, 3.2);
    p.lineTo(15.9, 6.6);
    p.lineTo(12.5, 7.2);
    return p;
}

// Sync: two arrows chasing each other round a circle (a send pass is running).
QPainterPath iconSync() {
    QPainterPath p;
    p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 20);
    p.arcTo(QRectF(4.5, 4.5, 15, 15), 20, 150);
    p.moveTo(4.2, 8.2);
    p.lineTo(5, 11.6);
    p.lineTo(8.2, 10.4);
    p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 200);
    p.arcTo(QRectF(4.5, 4.5, 15, 15), 200, 150);
    p.moveTo(19.8, 15.8);
    p.lineTo(19, 12.4);
    p.lineTo(15.8, 13.6);
    return p;
}

QPainterPath cloudOutline() {
    QPainterPath p;
    p.moveTo(7, 18.5);
    p.cubicTo(3.5, 18.5, 2.5, 14, 5.5, 12.5);
    p.cubicTo(5.5, 8, 11, 6, 13.5, 9);
    p.cubicTo(16, 6.5, 20, 8.5, 19, 12);
    p.cubicTo(22, 12.5, 22, 18.5, 18, 18.5);
    p.closeSubpath();
    return p;
}

// Upload to the cloud: a cloud with an arrow going up.
QPainterPath iconCloudUpload() {
    QPainterPath p = cloudOutline();
    p.moveTo(12, 17);
    p.lineTo(12, 11.5);
    p.moveTo(9.8, 13.5);
    p.lineTo(12, 11.3);
    p.lineTo(14.2, 13.5);
    return p;
}

// No signal: a cloud struck through.
QPainterPath iconCloudOff() {
    QPainterPath p = cloudOutline();
    p.moveTo(3.5, 4);
    p.lineTo(20.5, 21);
    return p;
}

QPainterPath iconChevronRight() {
    QPainterPath p;
    p.moveTo(9, 6);
    p.lineTo(15, 12);
    p.lineTo(9, 18);
    return p;
}

// Up one level: an arrow up out of a corner.
QPainterPath iconUp() {
    QPainterPath p;
    p.moveTo(12, 20);
    p.lineTo(12, 4.5);
    p.moveTo(6, 10.5);
    p.lineTo(12, 4.5);
    p.lineTo(18, 10.5);
    return p;
}

// Back: an arrow pointing to the start.
QPainterPath iconBack() {
    QPainterPath p;
    p.moveTo(20, 12);
    p.lineTo(4.5, 12);
    p.moveTo(10.5, 6);
    p.lineTo(4.5, 12);
    p.lineTo(10.5, 18);
    return p;
}

// Warning: a triangle with an exclamation mark.
QPainterPath iconWarning() {
    QPainterPath p;
    p.moveTo(12, 3.5);
    p.lineTo(21, 19.5);
    p.lineTo(3, 19.5);
    p.closeSubpath();
    p.moveTo(12, 9.5);
    p.lineTo(12, 14);
    p.addEllipse(QPointF(12, 16.7), 0.5, 0.5);
    return p;
}

// Error: a circle with an exclamation mark.
QPainterPath iconError() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 8.5, 8.5);
    p.moveTo(12, 7.5);
    p.lineTo(12, 13);
    p.addEllipse(QPointF(12, 16.2), 0.5, 0.5);
    return p;
}

// A play button: a triangle in a ring.
QPainterPath iconPlayCircle() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 9, 9);
    p.moveTo(10, 8.5);
    p.lineTo(15.5, 12);
    p.lineTo(10, 15.5);
    p.closeSubpath();
    return p;
}

// Four corners with arrows pointing out of them: the whole page, back to its own size.
QPainterPath iconZoomOutMap() {
    QPainterPath p;
    const auto corner = [&p](QPointF tip, qreal dx, qreal dy) {
        p.moveTo(tip + QPointF(0, 5 * dy));
        p.lineTo(tip);
        p.lineTo(tip + QPointF(5 * dx, 0));
        p.moveTo(tip);
        p.lineTo(tip + QPointF(5 * dx, 5 * dy));
    };
    corner(QPointF(4, 4), 1, 1);
    corner(QPointF(20, 4), -1, 1);
    corner(QPointF(4, 20), 1, -1);
    corner(QPointF(20, 20), -1, -1);
    return p;
}

// A magnifying glass: searching.
QPainterPath iconSearch() {
    QPainterPath p;
    p.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
    p.moveTo(15.3, 15.3);
    p.lineTo(20.5, 20.5);
    return p;
}

// A box with an arrow leaving it at the corner: opens elsewhere.
QPainterPath iconOpenInNew() {
    QPainterPath p;
    p.moveTo(11, 4.5);
    p.lineTo(4.5, 4.5);
    p.lineTo(4.5, 19.5);
    p.lineTo(19.5, 19.5);
    p.lineTo(19.5, 13);
    p.moveTo(13.5, 4.5);
    p.lineTo(19.5, 4.5);
    p.lineTo(19.5, 10.5);
    p.moveTo(19.5, 4.5);
    p.lineTo(11, 13);
    return p;
}

} // namespace

std::span<const HudIconDrawing> hudMarkIcons() {
    // clang-format off
    static const HudIconDrawing icons[] = {
        {"check", iconCheck},
        {"close", iconClose},
        {"chevron-down", iconChevronDown},
        {"chevron-right", iconChevronRight},
        {"check-circle", iconCheckCircle},
        {"circle", iconCircle},
        {"back", iconBack},
        {"up", iconUp},
        {"refresh", iconRefresh},
        {"sync", iconSync},
        {"search", iconSearch},
        {"open-in-new", iconOpenInNew},
        {"zoom-out-map", iconZoomOutMap},
        {"play-circle", iconPlayCircle},
        {"warning", iconWarning},
        {"error", iconError},
        {"cloud-upload", iconCloudUpload},
        {"cloud-off", iconCloudOff},
    };
    // clang-format on
    return icons;
}
