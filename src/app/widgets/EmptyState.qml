// An empty list's message: a softly glowing lime icon over a muted, centred message.
import QtQuick
import Hud
import Delivery

Item {
    id: empty
    property string icon: "inbox"
    property string message
    implicitWidth: Math.max(40, text.implicitWidth)
    implicitHeight: column.implicitHeight + 56

    Column {
        id: column
        y: 28
        width: parent.width
        spacing: 10
        HudIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            name: empty.icon
            color: Theme.alpha(Theme.lime, 0.7)
            glowColor: Theme.alpha(Theme.lime, 0.6)
            glowBlur: 16
        }
        Label {
            id: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.message
            font: Theme.bodyMedium
            color: Theme.muted
        }
    }
}
