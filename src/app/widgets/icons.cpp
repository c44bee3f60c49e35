#include "icons.h"

#include <cmath>
#include <functional>
#include <QHash>

namespace {

QPainterPath iconScooter() {
    // A delivery scooter seen from the side: two wheels, the deck, the steering column and
    // handlebar, and the delivery box on the back.
    QPainterPath p;
    p.addEllipse(QPointF(6, 17.5), 2.8, 2.8);
    p.addEllipse(QPointF(18.5, 17.5), 2.8, 2.8);
    p.moveTo(8.8, 17.5);
    p.lineTo(13.5, 17.5);
    p.lineTo(16.2, 7.5);
    p.moveTo(14.6, 7.5);
    p.lineTo(18.6, 7.5);
    p.moveTo(16.8, 12.5);
    p.lineTo(18.5, 14.7);
    p.addRoundedRect(QRectF(2.5, 6.5, 7.5, 6.5), 1.2, 1.2);
    p.moveTo(10, 13);
    p.lineTo(12.5, 13);
    return p;
}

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

QPainterPath iconInbox() {
    QPainterPath p;
    p.moveTo(3, 13);
    p.lineTo(6, 5);
    p.lineTo(18, 5);
    p.lineTo(21, 13);
    p.lineTo(21, 19);
    p.lineTo(3, 19);
    p.closeSubpath();
    p.moveTo(3, 13);
    p.lineTo(8, 13);
    p.lineTo(9.5, 15.5);
    p.lineTo(14.5, 15.5);
    p.lineTo(16, 13);
    p.lineTo(21, 13);
    return p;
}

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

// A wallet: its body, the flap and the clasp.
QPainterPath iconWallet() {
    QPainterPath p;
    p.addRoundedRect(QRectF(3, 6.5, 18, 13), 2.5, 2.5);
    p.moveTo(5.5, 6.5);
    p.lineTo(15.5, 3.5);
    p.lineTo(16.5, 6.5);
    p.addRoundedRect(QRectF(14.5, 11, 6.5, 4.5), 1.5, 1.5);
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

// A route: two stops joined by a winding road.
QPainterPath iconRoute() {
    QPainterPath p;
    p.addEllipse(QPointF(6, 18), 2.2, 2.2);
    p.addEllipse(QPointF(18, 6), 2.2, 2.2);
    p.moveTo(8.2, 18);
    p.lineTo(15, 18);
    p.cubicTo(18.5, 18, 18.5, 12, 15, 12);
    p.lineTo(9, 12);
    p.cubicTo(5.5, 12, 5.5, 6, 9, 6);
    p.lineTo(15.8, 6);
    return p;
}

// Payments: a bank note with its centre circle.
QPainterPath iconPayments() {
    QPainterPath p;
    p.addRoundedRect(QRectF(2.5, 6.5, 19, 11), 2, 2);
    p.addEllipse(QPointF(12, 12), 2.6, 2.6);
    p.moveTo(5.5, 9.5);
    p.lineTo(5.5, 9.6);
    p.moveTo(18.5, 14.4);
    p.lineTo(18.5, 14.5);
    return p;
}

// Cash: notes stacked.
QPainterPath iconCash() {
    QPainterPath p = iconPayments();
    p.moveTo(4.5, 20);
    p.lineTo(19.5, 20);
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

// A parcel: a box with its lid line and tape.
QPainterPath iconParcel() {
    QPainterPath p;
    p.moveTo(12, 3);
    p.lineTo(20, 7);
    p.lineTo(20, 17);
    p.lineTo(12, 21);
    p.lineTo(4, 17);
    p.lineTo(4, 7);
    p.closeSubpath();
    p.moveTo(4, 7);
    p.lineTo(12, 11);
    p.lineTo(20, 7);
    p.moveTo(12, 11);
    p.lineTo(12, 21);
    p.moveTo(8, 5);
    p.lineTo(16, 9);
    return p;
}

// Return: an arrow turning back.
QPainterPath iconReturn() {
    QPainterPath p;
    p.moveTo(9, 5);
    p.lineTo(4.5, 9.5);
    p.lineTo(9, 14);
    p.moveTo(4.5, 9.5);
    p.lineTo(14.5, 9.5);
    p.cubicTo(21, 9.5, 21, 19.5, 14.5, 19.5);
    p.lineTo(10, 19.5);
    return p;
}

// A delivery lorry: the load box, the cab and two wheels.
QPainterPath iconLorry() {
    QPainterPath p;
    p.addRoundedRect(QRectF(2.5, 6, 11.5, 10), 1, 1);
    p.moveTo(14, 9);
    p.lineTo(18, 9);
    p.lineTo(21.5, 12.5);
    p.lineTo(21.5, 16);
    p.lineTo(14, 16);
    p.addEllipse(QPointF(7, 18), 2, 2);
    p.addEllipse(QPointF(17.5, 18), 2, 2);
    return p;
}

// A shop: the awning over the front and its door.
QPainterPath iconShop() {
    QPainterPath p;
    p.moveTo(3.5, 9);
    p.lineTo(5, 4);
    p.lineTo(19, 4);
    p.lineTo(20.5, 9);
    p.closeSubpath();
    p.moveTo(5, 9);
    p.lineTo(5, 20);
    p.lineTo(19, 20);
    p.lineTo(19, 9);
    p.addRect(QRectF(10, 14, 4, 6));
    return p;
}

QPainterPath iconChevronRight() {
    QPainterPath p;
    p.moveTo(9, 6);
    p.lineTo(15, 12);
    p.lineTo(9, 18);
    return p;
}

// A calendar page with its two rings and the header line.
QPainterPath iconCalendar() {
    QPainterPath p;
    p.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    p.moveTo(3.5, 9.5);
    p.lineTo(20.5, 9.5);
    p.moveTo(8, 3);
    p.lineTo(8, 6.5);
    p.moveTo(16, 3);
    p.lineTo(16, 6.5);
    return p;
}

// An hourglass: two glasses meeting at the waist, with caps.
QPainterPath iconHourglass() {
    QPainterPath p;
    p.moveTo(6, 3.5);
    p.lineTo(18, 3.5);
    p.moveTo(6, 20.5);
    p.lineTo(18, 20.5);
    p.moveTo(7.5, 3.5);
    p.cubicTo(7.5, 9, 12, 9.5, 12, 12);
    p.cubicTo(12, 14.5, 7.5, 15, 7.5, 20.5);
    p.moveTo(16.5, 3.5);
    p.cubicTo(16.5, 9, 12, 9.5, 12, 12);
    p.cubicTo(12, 14.5, 16.5, 15, 16.5, 20.5);
    return p;
}

// A shield with a tick.
QPainterPath iconShield() {
    QPainterPath p;
    p.moveTo(12, 2.8);
    p.lineTo(19.5, 5.8);
    p.cubicTo(19.5, 13, 16.5, 18.5, 12, 21.2);
    p.cubicTo(7.5, 18.5, 4.5, 13, 4.5, 5.8);
    p.closeSubpath();
    p.moveTo(8.8, 12);
    p.lineTo(11.2, 14.4);
    p.lineTo(15.4, 9.8);
    return p;
}

// History: a clock face with an arrow turning back.
QPainterPath iconHistory() {
    QPainterPath p;
    p.arcMoveTo(QRectF(4, 4, 16, 16), 200);
    p.arcTo(QRectF(4, 4, 16, 16), 200, -320);
    p.moveTo(2.8, 8.5);
    p.lineTo(4.6, 11.6);
    p.lineTo(7.6, 9.8);
    p.moveTo(12, 8);
    p.lineTo(12, 12);
    p.lineTo(14.8, 13.8);
    return p;
}

// Back: an arrow pointing to the start.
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

QPainterPath iconBack() {
    QPainterPath p;
    p.moveTo(20, 12);
    p.lineTo(4.5, 12);
    p.moveTo(10.5, 6);
    p.lineTo(4.5, 12);
    p.lineTo(10.5, 18);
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

// Note: a sheet with a folded corner and three lines of writing.
QPainterPath iconNote() {
    QPainterPath p;
    p.moveTo(5, 3.5);
    p.lineTo(14.5, 3.5);
    p.lineTo(19, 8);
    p.lineTo(19, 20.5);
    p.lineTo(5, 20.5);
    p.closeSubpath();
    p.moveTo(14.5, 3.5);
    p.lineTo(14.5, 8);
    p.lineTo(19, 8);
    p.moveTo(8, 11.5);
    p.lineTo(16, 11.5);
    p.moveTo(8, 14.5);
    p.lineTo(16, 14.5);
    p.moveTo(8, 17.5);
    p.lineTo(13, 17.5);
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

// Camera: the body with its bump on top and the lens.
QPainterPath iconCamera() {
    QPainterPath p;
    p.moveTo(3, 8.5);
    p.lineTo(3, 18.5);
    p.quadTo(3, 20, 4.5, 20);
    p.lineTo(19.5, 20);
    p.quadTo(21, 20, 21, 18.5);
    p.lineTo(21, 8.5);
    p.quadTo(21, 7, 19.5, 7);
    p.lineTo(16.5, 7);
    p.lineTo(15, 4.5);
    p.lineTo(9, 4.5);
    p.lineTo(7.5, 7);
    p.lineTo(4.5, 7);
    p.quadTo(3, 7, 3, 8.5);
    p.addEllipse(QPointF(12, 13.5), 3.6, 3.6);
    return p;
}

// The location being found: cross hairs around a ring.
QPainterPath iconMyLocation() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 7, 7);
    p.addEllipse(QPointF(12, 12), 2.5, 2.5);
    for (const auto &[from, to] : {std::pair{QPointF(12, 2), QPointF(12, 5)},
                                   {QPointF(12, 19), QPointF(12, 22)},
                                   {QPointF(2, 12), QPointF(5, 12)},
                                   {QPointF(19, 12), QPointF(22, 12)}}) {
        p.moveTo(from);
        p.lineTo(to);
    }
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

// A map pin.
QPainterPath iconLocationPin() {
    QPainterPath p;
    p.moveTo(12, 21.5);
    p.cubicTo(7, 16, 5, 12.5, 5, 9.5);
    p.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
    p.cubicTo(19, 12.5, 17, 16, 12, 21.5);
    p.addEllipse(QPointF(12, 9.5), 2.6, 2.6);
    return p;
}

// The pin struck through: no location.
QPainterPath iconLocationOff() {
    QPainterPath p = iconLocationPin();
    p.moveTo(3.5, 3.5);
    p.lineTo(20.5, 20.5);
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

QPainterPath hudIconPath(const QString &name) {
    static const QHash<QString, std::function<QPainterPath()>> icons = {
        {QStringLiteral("scooter"), iconScooter},
        {QStringLiteral("link"), iconLink},
        {QStringLiteral("paste"), iconPaste},
        {QStringLiteral("join"), iconJoin},
        {QStringLiteral("inbox"), iconInbox},
        {QStringLiteral("check"), iconCheck},
        {QStringLiteral("close"), iconClose},
        {QStringLiteral("chevron-down"), iconChevronDown},
        {QStringLiteral("check-circle"), iconCheckCircle},
        {QStringLiteral("circle"), iconCircle},
        {QStringLiteral("wallet"), iconWallet},
        {QStringLiteral("refresh"), iconRefresh},
        {QStringLiteral("sync"), iconSync},
        {QStringLiteral("cloud-upload"), iconCloudUpload},
        {QStringLiteral("cloud-off"), iconCloudOff},
        {QStringLiteral("route"), iconRoute},
        {QStringLiteral("payments"), iconPayments},
        {QStringLiteral("cash"), iconCash},
        {QStringLiteral("person"), iconPerson},
        {QStringLiteral("power"), iconPower},
        {QStringLiteral("parcel"), iconParcel},
        {QStringLiteral("return"), iconReturn},
        {QStringLiteral("lorry"), iconLorry},
        {QStringLiteral("shop"), iconShop},
        {QStringLiteral("chevron-right"), iconChevronRight},
        {QStringLiteral("calendar"), iconCalendar},
        {QStringLiteral("hourglass"), iconHourglass},
        {QStringLiteral("shield"), iconShield},
        {QStringLiteral("history"), iconHistory},
        {QStringLiteral("back"), iconBack},
        {QStringLiteral("up"), iconUp},
        {QStringLiteral("folder"), iconFolder},
        {QStringLiteral("translate"), iconTranslate},
        {QStringLiteral("logout"), iconLogout},
        {QStringLiteral("bell"), iconBell},
        {QStringLiteral("play-circle"), iconPlayCircle},
        {QStringLiteral("zoom-out-map"), iconZoomOutMap},
        {QStringLiteral("camera"), iconCamera},
        {QStringLiteral("my-location"), iconMyLocation},
        {QStringLiteral("location"), iconLocationPin},
        {QStringLiteral("location-off"), iconLocationOff},
        {QStringLiteral("sms"), iconSms},
        {QStringLiteral("send"), iconSend},
        {QStringLiteral("warning"), iconWarning},
        {QStringLiteral("error"), iconError},
        {QStringLiteral("note"), iconNote},
        {QStringLiteral("phone"), iconPhone},
        {QStringLiteral("search"), iconSearch},
        {QStringLiteral("apps"), iconApps},
        {QStringLiteral("hub"), iconHub},
        {QStringLiteral("system-update"), iconSystemUpdate},
        {QStringLiteral("open-in-new"), iconOpenInNew},
    };
    const auto it = icons.constFind(name);
    return it == icons.constEnd() ? QPainterPath() : (*it)();
}
