// The delivery work: the vehicles, the goods and where they go, the proof at the door (camera
// and location), the days and the money.
#include "icon_families.h"

#include <utility>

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

} // namespace

std::span<const HudIconDrawing> hudDeliveryIcons() {
    // clang-format off
    static const HudIconDrawing icons[] = {
        {"scooter", iconScooter},
        {"parcel", iconParcel},
        {"return", iconReturn},
        {"lorry", iconLorry},
        {"shop", iconShop},
        {"route", iconRoute},
        {"inbox", iconInbox},
        {"calendar", iconCalendar},
        {"hourglass", iconHourglass},
        {"history", iconHistory},
        {"note", iconNote},
        {"camera", iconCamera},
        {"my-location", iconMyLocation},
        {"location", iconLocationPin},
        {"location-off", iconLocationOff},
        {"wallet", iconWallet},
        {"payments", iconPayments},
        {"cash", iconCash},
        {"shield", iconShield},
    };
    // clang-format on
    return icons;
}
