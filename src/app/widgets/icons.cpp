#include "icons.h"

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

} // namespace

QPainterPath hudIconPath(const QString &name) {
    static const QHash<QString, std::function<QPainterPath()>> icons = {
        {QStringLiteral("scooter"), iconScooter}, {QStringLiteral("link"), iconLink},
        {QStringLiteral("paste"), iconPaste},     {QStringLiteral("join"), iconJoin},
        {QStringLiteral("inbox"), iconInbox},     {QStringLiteral("check"), iconCheck},
        {QStringLiteral("close"), iconClose},     {QStringLiteral("chevron-down"), iconChevronDown},
        {QStringLiteral("check-circle"), iconCheckCircle}, {QStringLiteral("circle"), iconCircle},
        {QStringLiteral("wallet"), iconWallet},   {QStringLiteral("refresh"), iconRefresh},
    };
    const auto it = icons.constFind(name);
    return it == icons.constEnd() ? QPainterPath() : (*it)();
}
