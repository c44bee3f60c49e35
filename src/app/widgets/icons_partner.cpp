// The partner and the family of apps: the sign-in link and joining, the partner's own page
// (language, notifications, signing out), the ways to reach the customer, files, and the apps
// that share the partner's profile.
#include "icon_families.h"

#include <cmath>

namespace {

QPainterPath iconLink() {
    QPainterPath p;
    p.moveTo(10.5, 7.5);
    p.lineTo(7.5, 7.5);
    p.arcTo(QRectF(3, 7.5, 9, 9), 90, 180);
    p.lineTo(10.5, 16.5);
    p.moveTo(13.5, 7.5);
    p.lineTo(16.5, 7.5);
    p.arcTo(QRectF(12, 7.5, 9, 9), 90, -180);
    p.lineTo(13.5, 16.5);
    p.moveTo(8.5, 12);
    p.lineTo(15.5, 12);
    return p;
}

QPainterPath iconPaste() {
    QPainterPath p;
    p.addRoundedRect(QRectF(5, 4.5, 14, 16.5), 2, 2);
    p.addRoundedRect(QRectF(9, 2.5, 6, 4), 1, 1);
    p.moveTo(8.5, 11);
    p.lineTo(15.5, 11);
    p.moveTo(8.5, 15);
    p.lineTo(13.5, 15);
    return p;
}

QPainterPath iconJoin() {
    QPainterPath p;
    p.addEllipse(QPointF(9.5, 8), 3.5, 3.5);
    p.moveTo(3, 20);
    p.cubicTo(3, 14.5, 16, 14.5, 16, 20);
    p.moveTo(19.5, 8);
    p.lineTo(19.5, 14);
    p.moveTo(16.5, 11);
    p.lineTo(22.5, 11);
    return p;
}

// A person: head and shoulders.
QPainterPath iconPerson() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 8), 3.8, 3.8);
    p.moveTo(4.5, 20.5);
    p.cubicTo(4.5, 13.5, 19.5, 13.5, 19.5, 20.5);
    return p;
}

// Power: the open ring with its stroke.
QPainterPath iconPower() {
    QPainterPath p;
    p.arcMoveTo(QRectF(4.5, 5, 15, 15), 55);
    p.arcTo(QRectF(4.5, 5, 15, 15), 55, -290);
    p.moveTo(12, 3);
    p.lineTo(12, 11.5);
    return p;
}

// Folder: a tab on the left of the lid, the body below.
QPainterPath iconFolder() {
    QPainterPath p;
    p.moveTo(3, 6);
    p.lineTo(9, 6);
    p.lineTo(11, 8);
    p.lineTo(21, 8);
    p.lineTo(21, 19);
    p.lineTo(3, 19);
    p.closeSubpath();
    return p;
}

// Translate: a Latin "A" beside a Devanagari-like letter under its head line.
QPainterPath iconTranslate() {
    QPainterPath p;
    p.moveTo(3, 20);
    p.lineTo(7.5, 9);
    p.lineTo(12, 20);
    p.moveTo(4.8, 16);
    p.lineTo(10.2, 16);
    p.moveTo(12, 4.5);
    p.lineTo(21, 4.5);
    p.moveTo(17.5, 4.5);
    p.lineTo(17.5, 12.5);
    p.moveTo(14, 6.5);
    p.cubicTo(13, 10.5, 17.5, 10.5, 17.5, 8.5);
    return p;
}

// Log out: an open door frame and an arrow leaving it.
QPainterPath iconLogout() {
    QPainterPath p;
    p.moveTo(10, 4);
    p.lineTo(5, 4);
    p.lineTo(5, 20);
    p.lineTo(10, 20);
    p.moveTo(9.5, 12);
    p.lineTo(20.5, 12);
    p.moveTo(16, 7.5);
    p.lineTo(20.5, 12);
    p.lineTo(16, 16.5);
    return p;
}

// Notifications: a bell on its loop, with the clapper under its rim.
QPainterPath iconBell() {
    QPainterPath p;
    p.moveTo(4.5, 17.5);
    p.lineTo(6, 16);
    p.lineTo(6, 10.5);
    p.cubicTo(6, 7.2, 8.7, 4.5, 12, 4.5);
    p.cubicTo(15.3, 4.5, 18, 7.2, 18, 10.5);
    p.lineTo(18, 16);
    p.lineTo(19.5, 17.5);
    p.closeSubpath();
    p.moveTo(12, 4.5);
    p.lineTo(12, 3);
    p.moveTo(10, 20);
    p.quadTo(12, 22, 14, 20);
    return p;
}

// SMS: a speech bubble with three dots.
QPainterPath iconSms() {
    QPainterPath p;
    p.moveTo(6, 4.5);
    p.lineTo(18, 4.5);
    p.quadTo(20.5, 4.5, 20.5, 7);
    p.lineTo(20.5, 14);
    p.quadTo(20.5, 16.5, 18, 16.5);
    p.lineTo(10, 16.5);
    p.lineTo(5.5, 20.5);
    p.lineTo(5.5, 16.4);
    p.quadTo(3.5, 16, 3.5, 14);
    p.lineTo(3.5, 7);
    p.quadTo(3.5, 4.5, 6, 4.5);
    p.addEllipse(QPointF(8, 10.5), 0.6, 0.6);
    p.addEllipse(QPointF(12, 10.5), 0.6, 0.6);
    p.addEllipse(QPointF(16, 10.5), 0.6, 0.6);
    return p;
}

// Send: a paper plane pointing to the end.
QPainterPath iconSend() {
    QPainterPath p;
    p.moveTo(3.5, 4.5);
    p.lineTo(20.5, 12);
    p.lineTo(3.5, 19.5);
    p.lineTo(6, 12);
    p.closeSubpath();
    p.moveTo(6, 12);
    p.lineTo(12.5, 12);
    return p;
}

// Phone: a handset seen from the side.
QPainterPath iconPhone() {
    QPainterPath p;
    p.moveTo(6.5, 3.5);
    p.lineTo(9.5, 3.5);
    p.lineTo(11, 8);
    p.lineTo(8.8, 9.8);
    p.cubicTo(9.8, 12, 12, 14.2, 14.2, 15.2);
    p.lineTo(16, 13);
    p.lineTo(20.5, 14.5);
    p.lineTo(20.5, 17.5);
    p.cubicTo(20.5, 19.2, 19.2, 20.5, 17.5, 20.5);
    p.cubicTo(10, 20, 4, 14, 3.5, 6.5);
    p.cubicTo(3.5, 4.8, 4.8, 3.5, 6.5, 3.5);
    return p;
}

// Nine small squares: the family of apps.
QPainterPath iconApps() {
    QPainterPath p;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            p.addRoundedRect(QRectF(4 + column * 6.2, 4 + row * 6.2, 3.6, 3.6), 0.8, 0.8);
    }
    return p;
}

// A centre with three linked points: apps that share one profile.
QPainterPath iconHub() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 2.6, 2.6);
    const QPointF points[] = {{12, 4.5}, {5, 17}, {19, 17}};
    for (const QPointF &point : points) {
        p.addEllipse(point, 1.9, 1.9);
        const QPointF towards = point - QPointF(12, 12);
        const qreal length = std::hypot(towards.x(), towards.y());
        p.moveTo(QPointF(12, 12) + towards * (2.6 / length));
        p.lineTo(point - towards * (1.9 / length));
    }
    return p;
}

// A screen with an arrow down into it: a new version of the app.
QPainterPath iconSystemUpdate() {
    QPainterPath p;
    p.addRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
    p.moveTo(12, 7);
    p.lineTo(12, 15);
    p.moveTo(8.8, 12);
    p.lineTo(12, 15.2);
    p.lineTo(15.2, 12);
    return p;
}

} // namespace

std::span<const HudIconDrawing> hudPartnerIcons() {
    // clang-format off
    static const HudIconDrawing icons[] = {
        {"link", iconLink},
        {"paste", iconPaste},
        {"join", iconJoin},
        {"person", iconPerson},
        {"power", iconPower},
        {"logout", iconLogout},
        {"translate", iconTranslate},
        {"bell", iconBell},
        {"sms", iconSms},
        {"send", iconSend},
        {"phone", iconPhone},
        {"folder", iconFolder},
        {"apps", iconApps},
        {"hub", iconHub},
        {"system-update", iconSystemUpdate},
    };
    // clang-format on
    return icons;
}
