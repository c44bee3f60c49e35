// A button of a page's bottom bar in one palette colour: `solid` fills it with the colour and
// writes in black, otherwise it is outlined and written in the colour. On a narrow button (a
// third of a phone's width) the label gets the room: the icon goes and the label takes more
// lines; it is never cut.
import QtQuick
import Hud
import Delivery

Button {
    id: control
    property color accent: Theme.mint
    property bool solid: false
    readonly property color ink: solid ? "#000000" : accent
    implicitHeight: Math.max(50, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    font.pixelSize: 15
    font.weight: 800

    TextMetrics {
        id: metrics
        font: control.font
        text: control.text
    }
    readonly property bool iconShown: hudIcon !== "" && metrics.advanceWidth + 28 <= availableWidth

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: Math.max(24, label.implicitHeight)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            HudIcon {
                visible: control.iconShown
                width: visible ? 20 : 0
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                name: control.hudIcon
                color: control.ink
            }
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                // An Indian script's line sits where a Latin one would, in the middle: the room
                // added above brings its glyphs down by half of it.
                topPadding: lineCount === 1 ? 2 * Theme.centreDrop(font, text) : 0
                width: Math.min(metrics.advanceWidth + 1, Math.max(0, control.availableWidth - (control.iconShown ? 28 : 0)))
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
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
        FocusRing { control: control }
    }
}
