// Why a delivery could not be made, opened through the navigator as a dialog: five fixed
// reasons and "Something else" with a field of the partner's own. "Send" closes with what the
// controller (FailDialogController) gives; "Cancel" closes with nothing.
import QtQuick
import Hud
import Delivery

FocusScope {
    id: dialog
    objectName: "fail-dialog"
    property var app
    property var controller
    property int request
    readonly property string title: controller ? controller.title : "" // the dialog's name
    focus: true
    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    width: parent ? parent.width : implicitWidth // the dialog's frame keeps it inside the window
    height: implicitHeight

    // Enter sends when a reason is chosen (and written, for another reason).
    function accept() {
        if (dialog.controller && dialog.controller.canSend)
            dialog.app.navigator.close(dialog.request, dialog.controller.result())
    }

    // Up and Down move between the reasons, choosing as they go, as in any group of choices.
    function move(from, step) {
        const next = reasons.itemAt(Math.max(0, Math.min(reasons.count - 1, from + step)))
        if (!next)
            return
        dialog.controller.reason = next.modelData.value
        next.forceActiveFocus(Qt.TabFocusReason)
    }

    Column {
        id: column
        x: 24
        y: 24
        width: dialog.width - 48
        spacing: 12

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.title
            font: Theme.headlineSmall
        }

        Column {
            id: choices
            width: parent.width
            Repeater {
                id: reasons
                model: dialog.controller ? dialog.controller.choices : []
                RadioButton {
                    required property var modelData
                    required property int index
                    Keys.onUpPressed: dialog.move(index, -1)
                    Keys.onDownPressed: dialog.move(index, 1)
                    objectName: modelData.key
                    width: choices.width
                    leftPadding: 0
                    text: modelData.label
                    checked: dialog.controller ? dialog.controller.reason === modelData.value : false
                    onClicked: dialog.controller.reason = modelData.value
                }
            }
        }

        TextField {
            id: other
            objectName: "fail-other-text"
            width: parent.width
            visible: dialog.controller ? dialog.controller.otherChosen : false
            placeholderText: dialog.controller ? dialog.controller.otherHint : ""
            onVisibleChanged: if (visible) forceActiveFocus()
            onTextChanged: if (dialog.controller) dialog.controller.other = text
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                objectName: "fail-cancel"
                flat: true
                text: dialog.controller ? dialog.controller.cancelText : ""
                onClicked: dialog.app.navigator.close(dialog.request)
            }
            Button {
                objectName: "fail-ok"
                highlighted: true
                enabled: dialog.controller ? dialog.controller.canSend : false
                text: dialog.controller ? dialog.controller.sendText : ""
                onClicked: dialog.app.navigator.close(dialog.request, dialog.controller.result())
            }
        }
    }
}
