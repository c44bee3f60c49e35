// The keyboard focus ring: a 2-unit accent outline 3 units outside its parent, shown while
// `control` has focus that came from the keyboard (Tab, Backtab, arrows), never after a click.
// A control's background holds it, so the ring follows the background's shape. Items that are
// not controls (cards that open something) set `shown` to their active focus, which only the
// keyboard gives them.
import QtQuick
import Delivery

Rectangle {
    property Item control
    property real gap: 3
    property bool shown: control !== null && control.visualFocus === true
    objectName: "focus-ring"
    anchors.fill: parent
    anchors.margins: -gap
    radius: parent && parent.radius !== undefined ? parent.radius + gap : gap
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
    visible: shown
}
