// One destination of the home shell's bottom navigation: a HUD icon over the label, with an
// optional count badge or a small dot on the icon. A screen reader says the tab's text and
// what its `Accessible.description` says of the badge or the dot.
import QtQuick
import Hud
import Delivery

TabButton {
    id: control
    property string hudIcon
    property string badge: ""      // a count; hidden when empty
    property bool dot: false       // a small amber dot
    property color dotColor: Theme.amber
    contentItem: Item {
        implicitWidth: Math.max(56, label.implicitWidth)
        implicitHeight: 24 + control.spacing + label.implicitHeight
        HudIcon {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            name: control.hudIcon
            color: control.checked ? Theme.primary : Theme.muted
        }
        // On the icon's top right corner.
        Rectangle {
            objectName: control.objectName + "-badge"
            visible: control.badge !== ""
            x: icon.x + icon.width - 8
            y: icon.y - 4
            height: 16
            width: Math.max(16, count.implicitWidth + 8)
            radius: 8
            color: Theme.primary
            Label {
                id: count
                Accessible.ignored: true
                anchors.centerIn: parent
                text: control.badge
                color: Theme.onPrimary
                font.pixelSize: 10
                font.weight: 800
            }
        }
        Rectangle {
            objectName: control.objectName + "-dot"
            visible: control.dot
            x: icon.x + icon.width - 4
            y: icon.y - 2
            width: 8
            height: 8
            radius: 4
            color: control.dotColor
        }
        Label {
            id: label
            Accessible.ignored: true
            anchors.top: icon.bottom
            anchors.topMargin: control.spacing
            anchors.horizontalCenter: parent.horizontalCenter
            text: control.text
            font: control.font
            color: control.checked ? Theme.primary : Theme.muted
        }
    }
}
