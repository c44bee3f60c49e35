// Where the texts of a scene stand: what is wrong with a shown text's place (cut short, wider
// than its own box, outside what holds it or the window), for the scene checks.
#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace testing {

// A text item of any kind: Text, TextEdit or TextInput.
bool isTextItem(const QQuickItem *item);

// The text and the nearest named item that holds it, for a fault's message.
QString describeText(const QQuickItem *item);

// What is wrong with one shown text: cut short (when `cutShort` counts), wider than its own box,
// or outside an item that holds it. Scrolled content may leave a list at its top and bottom,
// never at its sides, unless the list scrolls sideways; what a list has scrolled away is not
// shown.
enum class CutShort { IsAFault, IsAllowed };
QStringList layoutFaults(const QQuickItem *text, const QQuickItem *top,
                         CutShort cutShort = CutShort::IsAFault);

// A text of a sideways list that the list has scrolled out of sight.
bool scrolledAway(const QQuickItem *text, const QQuickItem *top);

} // namespace testing
