// "Not delivered yet": the store refused the proof of delivery; its message, and "OK" to close.
import QtQuick
import Hud
import Delivery

Item {
    id: dialog
    objectName: "not-delivered-dialog"
    property var app
    property var controller
    property int request
    readonly property string title: controller ? controller.refusalTitle : "" // the dialog's name
    // Enter closes it, as its one button does.
    function accept() { dialog.app.navigator.close(dialog.request) }
    implicitWidth: 360
    width: parent ? parent.width : implicitWidth // the dialog's frame keeps it inside the window
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        x: 24
        y: 24
        width: dialog.width - 48
        spacing: 16
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.title
            font: Theme.headlineSmall
        }
        Label {
            objectName: "not-delivered-message"
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.controller ? dialog.controller.refusal : ""
            color: Theme.muted
        }
        Button {
            objectName: "not-delivered-ok"
            anchors.right: parent.right
            highlighted: true
            text: dialog.controller ? dialog.controller.okText : ""
            onClicked: dialog.app.navigator.close(dialog.request)
        }
    }
}
