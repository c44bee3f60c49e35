// A section card: a glowing lime-to-cyan bar, an icon and the upper-case title over the
// section's content (the children).
import QtQuick
import Hud
import Delivery

HudPanel {
    id: card
    property string title
    property string icon
    default property alias content: body.data
    glow: 0.35
    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 14 + 16

    Column {
        id: column
        x: 16
        y: 14
        width: card.width - 32
        spacing: 12

        Row {
            width: parent.width
            height: Math.max(18, titleText.implicitHeight)
            GlowBox {
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 18
                radius: 2
                color: Theme.lime
                gradientEnd: Theme.secondary
                glowColor: Theme.lime
                glowStrength: 0.5
            }
            Item { width: 10; height: 1 }
            HudIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: card.icon
                color: Theme.lime
            }
            Item { width: 8; height: 1 }
            Label {
                id: titleText
                Accessible.name: card.title // in its own case: an upper-case word is spelled out
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40
                text: card.title.toUpperCase()
                color: Theme.onSurface
                font.pixelSize: 14
                font.weight: 800
                font.letterSpacing: 1.1
                elide: Text.ElideRight
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
