// The items of an order page in one card: a compact row each, the name (and a reason of its
// own when there is one) at the left, "× quantity" at the right.
import QtQuick
import Hud
import Delivery

Rectangle {
    id: card
    property var items: []
    implicitHeight: rows.implicitHeight + 16
    radius: Theme.cardRadius
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.cardOutline
    visible: items.length > 0

    Column {
        id: rows
        x: 16
        y: 8
        width: parent.width - 32
        Repeater {
            model: card.items
            Item {
                required property var modelData
                required property int index
                width: rows.width
                implicitHeight: Math.max(what.implicitHeight, qty.implicitHeight) + 16
                Rectangle {
                    visible: parent.index > 0
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }
                Column {
                    id: what
                    anchors.left: parent.left
                    anchors.right: qty.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Label {
                        width: parent.width
                        text: modelData.name
                        font.pixelSize: Theme.bodyLarge.pixelSize
                        wrapMode: Text.Wrap
                    }
                    Label {
                        width: parent.width
                        visible: text !== ""
                        text: modelData.reason
                        color: Theme.muted
                        font: Theme.bodySmall
                        wrapMode: Text.Wrap
                    }
                }
                Label {
                    id: qty
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.qty
                    font.pixelSize: Theme.bodyLarge.pixelSize
                    font.weight: 800
                }
            }
        }
    }
}
