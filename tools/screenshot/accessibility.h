// What a screen reader finds in a scene: the accessibility tree of the window as the toolkit
// hands it to the platform's bridge (AT-SPI on Linux, UI Automation on Windows), walked in
// reading order. The screenshot tool prints it (--accessibility) and the accessibility check
// tests it.
#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QString>

class QQuickWindow;

struct AccessibleNode {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString value; // what an editable text holds
    QAccessible::State state;
    QRect rect;                // in the window
    QRectF seen;               // the part of it shown: the items that clip it (lists) cut it
    QPointer<QQuickItem> item; // null for the window itself
    int depth = 0;
    int parent = -1; // index of the parent node in the walk; -1 for the window
};

// Turns the toolkit's accessibility on for what the window shows, as a screen reader starting
// does. The offscreen platform of tests and tools has no bridge of its own, so this is asked for
// once the scene is made.
void turnOnAccessibility(QQuickWindow &window);

// The nodes a screen reader can reach, depth first in the order it reads them: what is hidden
// (invisible, or of no size) is left out with all it holds.
QList<AccessibleNode> accessibleTree(QQuickWindow &window);

// A role as the AT-SPI bridge names it ("push button", "check box", "label"...).
QString roleName(QAccessible::Role role);

// The tree as lines, one a node, indented by depth: role, name in quotes, then the description,
// what an editable text holds and the states a reader announces (checked, disabled, focused...).
QString readout(const QList<AccessibleNode> &tree);
