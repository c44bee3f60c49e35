// A stat card: an icon badge and an upper-case label over a glowing value, on a panel tinted
// with `tint` (lime when not given).
import QtQuick
import Hud
import Delivery

HudPanel {
    id: card
    property string label
    property string value
    property string icon
    tint: Theme.lime
    glow: 0.5
    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Row {
            width: parent.width
            spacing: 8
            GlowBox {
                id: badge
                width: 28
                height: 28
                radius: 8
                color: Theme.alpha(card.tint, 0.14)
                borderColor: Theme.alpha(card.tint, 0.45)
                borderWidth: 1
                glowColor: card.tint
                glowStrength: 0.45
                HudIcon {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    name: card.icon
                    color: card.tint
                }
            }
            Label {
                objectName: "stat-label"
                Accessible.name: card.label // in its own case: an upper-case word is spelled out
                anchors.verticalCenter: badge.verticalCenter
                width: parent.width - badge.width - parent.spacing
                text: card.label.toUpperCase()
                color: Theme.muted
                font.pixelSize: 11
                font.weight: Theme.labelMedium.weight
                font.letterSpacing: 1.1
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        GlowText {
            objectName: "stat-value"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: card.value
            color: Theme.onSurface
        }
    }
}
