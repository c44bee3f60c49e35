// One notice: its text, which wraps, and for a notice that stays its action and a close button.
// Floats clear of the window's edges, with the accent outline at 50 %. A screen reader takes it
// as an alert with its text, which it announces as it shows.
import QtQuick
import Delivery
import Hud

Rectangle {
    id: bar
    property alias text: label.text
    property alias textName: label.objectName
    property string action: ""
    property bool closable: false
    signal acted()
    signal dismissed()

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    height: Math.max(48, row.implicitHeight + 16)
    radius: Theme.noticeRadius
    color: Theme.noticeBackground
    border.width: 1
    border.color: Theme.noticeOutline

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8
        Label {
            id: label
            Accessible.ignored: true // the alert says it
            color: Theme.noticeText
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
            width: parent.width - actionButton.width - closeButton.width - 16
            anchors.verticalCenter: parent.verticalCenter
        }
        Button {
            id: actionButton
            objectName: bar.closable ? "notice-action" : ""
            visible: bar.action !== ""
            width: visible ? implicitWidth : 0
            text: bar.action
            flat: true
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.acted()
        }
        Button {
            id: closeButton
            objectName: bar.closable ? "notice-close" : ""
            visible: bar.closable
            width: visible ? implicitWidth : 0
            flat: true
            text: qsTr("Close") // said by a screen reader; the button shows its icon
            contentItem: HudIcon {
                implicitWidth: 18
                implicitHeight: 18
                name: "close"
                color: Theme.noticeText
            }
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.dismissed()
        }
    }
}
