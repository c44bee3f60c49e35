// The sign-out question, opened through the navigator over the Me tab and the pending screen:
// "Cancel" answers no, "Sign out" answers yes; closing it any other way answers nothing, which
// counts as no.
import QtQuick
import Hud
import Delivery

Item {
    id: dialog
    objectName: "me-signout-dialog"
    property var app
    property var controller
    property int request
    readonly property string title: controller ? controller.confirmTitle : "" // the dialog's name
    implicitWidth: 340
    width: parent ? parent.width : implicitWidth // the dialog's frame keeps it inside the window
    implicitHeight: column.implicitHeight + 48

    // Enter signs out, as the dialog's main button does.
    function accept() { dialog.app.navigator.close(dialog.request, true) }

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
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.controller ? dialog.controller.confirmText : ""
            color: Theme.muted
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                id: cancel
                objectName: "me-signout-cancel"
                flat: true
                text: dialog.controller ? dialog.controller.cancelText : ""
                onClicked: dialog.app.navigator.close(dialog.request, false)
            }
            Button {
                objectName: "me-signout-confirm"
                // Where both do not fit side by side, its label takes another line.
                width: Math.min(implicitWidth, column.width - cancel.width - parent.spacing)
                highlighted: true
                text: dialog.controller ? dialog.controller.signOutText : ""
                onClicked: dialog.app.navigator.close(dialog.request, true)
            }
        }
    }
}
