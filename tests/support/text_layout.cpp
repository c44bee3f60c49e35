#include "text_layout.h"

namespace testing {

namespace {

// The part of a text item that its letters cover, in its own coordinates.
QRectF paintedRect(const QQuickItem *text) {
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int align = text->property("horizontalAlignment").toInt();
    qreal x = 0;
    if (align & Qt::AlignRight)
        x = text->width() - width;
    else if (align & Qt::AlignHCenter)
        x = (text->width() - width) / 2;
    const int valign = text->property("verticalAlignment").toInt();
    qreal y = 0;
    if (valign & Qt::AlignBottom)
        y = text->height() - height;
    else if (valign & Qt::AlignVCenter)
        y = (text->height() - height) / 2;
    return QRectF(x, y, width, height);
}

// A list that scrolls sideways (a row of cards), or its content.
bool scrollsSideways(const QQuickItem *holder) {
    const QQuickItem *list = holder->inherits("QQuickFlickable") ? holder : holder->parentItem();
    return list && list->inherits("QQuickFlickable") &&
           list->property("contentWidth").toReal() > list->width() + 1;
}

// The part of a text in a sideways list that the list shows; elsewhere the whole text.
QRectF shownPart(const QQuickItem *item, const QQuickItem *top, QRectF inScene) {
    bool sideways = false;
    for (const QQuickItem *holder = item->parentItem(); holder && holder != top;
         holder = holder->parentItem())
        sideways = sideways || scrollsSideways(holder);
    if (!sideways)
        return inScene;
    for (const QQuickItem *holder = item->parentItem(); holder && holder != top;
         holder = holder->parentItem()) {
        if (holder->clip())
            inScene &= holder->mapRectToItem(top, QRectF(0, 0, holder->width(), holder->height()));
    }
    return inScene;
}

} // namespace

bool isTextItem(const QQuickItem *item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
           item->inherits("QQuickTextInput");
}

QString describeText(const QQuickItem *item) {
    const QString text = item->property("text").toString().left(40);
    QString path;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            path = at->objectName();
            break;
        }
    }
    return QStringLiteral("\"%1\" (in %2)").arg(text, path.isEmpty() ? QStringLiteral("?") : path);
}

QStringList layoutFaults(const QQuickItem *text, const QQuickItem *top, CutShort cutShort) {
    QStringList faults;
    if (cutShort == CutShort::IsAFault && text->property("truncated").toBool())
        faults << QStringLiteral("cut short");
    const QRectF painted = paintedRect(text);
    if (painted.isEmpty())
        return faults;
    QRectF inScene = text->mapRectToItem(top, painted).adjusted(1, 1, -1, -1);
    if (painted.width() > text->width() + 1 && text->width() > 0)
        faults << QStringLiteral("wider than its box (%1 > %2)").arg(painted.width()).arg(text->width());
    bool firstParent = true;
    for (const QQuickItem *holder = text->parentItem(); holder && holder != top;
         holder = holder->parentItem()) {
        const bool sized = holder->width() > 0 && holder->height() > 0;
        const bool scrolls = holder->inherits("QQuickFlickable") ||
                             (holder->parentItem() && holder->parentItem()->inherits("QQuickFlickable"));
        // A text stays across inside everything that holds it (a button running off its panel
        // takes its label along); along, inside its parent and anything that clips it.
        if (!sized) {
            firstParent = false;
            continue;
        }
        const bool checkAlong = firstParent || holder->clip();
        firstParent = false;
        const QRectF box = holder->mapRectToItem(top, QRectF(0, 0, holder->width(), holder->height()));
        const bool across =
            !scrollsSideways(holder) && (inScene.left() < box.left() || inScene.right() > box.right());
        const bool along =
            checkAlong && !scrolls && (inScene.top() < box.top() || inScene.bottom() > box.bottom());
        if (across || along)
            faults << QStringLiteral("outside %1")
                          .arg(holder->objectName().isEmpty()
                                   ? QString::fromUtf8(holder->metaObject()->className())
                                   : holder->objectName());
        // Past a list that clips, only what the list shows is checked further up: rows it keeps
        // ready below its bottom are not on screen.
        if (holder->inherits("QQuickFlickable") && holder->clip()) {
            inScene &= box;
            if (inScene.isEmpty())
                return faults;
        }
    }
    const QRectF window(0, 0, top->width(), top->height());
    const QRectF seen = shownPart(text, top, inScene);
    if (seen.left() < window.left() || seen.right() > window.right())
        faults << QStringLiteral("outside the window");
    return faults;
}

bool scrolledAway(const QQuickItem *text, const QQuickItem *top) {
    const QRectF painted = text->mapRectToItem(top, paintedRect(text));
    return !painted.isEmpty() && shownPart(text, top, painted).isEmpty();
}

} // namespace testing
