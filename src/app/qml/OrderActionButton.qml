// A button of a page's bottom bar in one palette colour: `solid` fills it with the colour and
// writes in black, otherwise it is outlined and written in the colour.
import QtQuick
import QtQuick.Controls
import Delivery

Button {
    id: control
    property color accent: Theme.mint
    property bool solid: false
    readonly property color ink: solid ? "#000000" : accent
    implicitHeight: 50
    font.pixelSize: 15
    font.weight: 800

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: 24
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            HudIcon {
                visible: control.hudIcon !== ""
                width: visible ? 20 : 0
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                name: control.hudIcon
                color: control.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, control.availableWidth - 28))
                elide: Text.ElideRight
                text: control.text
                font: control.font
                color: control.ink
            }
        }
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: control.solid ? (control.down ? Qt.darker(control.accent, 1.15) : control.accent)
                             : (control.down || control.hovered ? Theme.alpha(control.accent, 0.12) : "transparent")
        border.width: control.solid ? 0 : 1
        border.color: Theme.alpha(control.accent, 0.7)
    }
}
