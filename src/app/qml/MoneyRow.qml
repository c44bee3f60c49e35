// One compact row of the money tab: a title with a muted line under it and, at the right, the
// amount with an optional state line under it.
import QtQuick
import Hud
import Delivery

Item {
    id: row
    property string title
    property string sub
    property string amount
    property int amountWeight: Font.DemiBold
    property string state
    property color stateColor: Theme.muted
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 8

    Column {
        id: left
        anchors.left: parent.left
        anchors.right: right.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Label {
            width: parent.width
            text: row.title
            font: Theme.bodyLarge
            elide: Text.ElideRight
        }
        Label {
            width: parent.width
            visible: row.sub !== ""
            text: row.sub
            font: Theme.bodySmall
            color: Theme.muted
            elide: Text.ElideRight
        }
    }
    Column {
        id: right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Label {
            anchors.right: parent.right
            text: row.amount
            font.pixelSize: Theme.bodyLarge.pixelSize
            font.weight: row.amountWeight
        }
        Label {
            anchors.right: parent.right
            visible: row.state !== ""
            text: row.state
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: row.stateColor
        }
    }
}
