// One delivered order on the history page: a mint check, the order and customer, the facts of
// the delivery under them and the order's amount at the right.
import QtQuick
import Hud
import Delivery

HudPanel {
    id: card
    property string title
    property string facts
    property string amount
    glow: 0.25
    implicitHeight: Math.max(text.implicitHeight, 24) + 28

    HudIcon {
        id: mark
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        name: "check-circle"
        color: Theme.mint
    }
    Column {
        id: text
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.right: total.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Label {
            width: parent.width
            text: card.title
            font.pixelSize: Theme.bodyLarge.pixelSize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Label {
            width: parent.width
            visible: card.facts !== ""
            text: card.facts
            font: Theme.bodySmall
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
    Label {
        id: total
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: card.amount
        font.pixelSize: Theme.bodyLarge.pixelSize
        font.weight: Font.Bold
    }
}
