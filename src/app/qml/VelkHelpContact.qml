// The contact form of the help page, opened through the navigator as a dialog: name, phone or
// email and the message, in a column that scrolls when the window is short. "Send" closes with
// the three texts, "Cancel" with no; closing it any other way answers nothing, which counts as
// no. The name and the phone start as the partner's record has them, for the partner to change;
// the message starts empty. Tab moves from field to field, as in every desktop form.
import QtQuick
import Hud
import Delivery

FocusScope {
    id: dialog
    objectName: "velk-help-contact-dialog"
    property var app
    property var controller
    property int request
    readonly property string title: controller ? controller.contactTitle : "" // the dialog's name
    focus: true
    implicitWidth: 400
    width: parent ? parent.width : implicitWidth // the dialog's frame keeps it inside the window
    // As tall as the form, but never taller than the window; the form then scrolls.
    implicitHeight: Math.min(column.implicitHeight + 48, Math.max(160, (Window.height > 0 ? Window.height : 720) - 48))
    height: implicitHeight

    Flickable {
        id: scroller
        objectName: "velk-help-contact-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: scroller.height > 0 && scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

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
            TextField {
                id: name
                objectName: "velk-help-contact-name"
                width: parent.width
                label: dialog.controller ? dialog.controller.nameLabel : ""
                focus: true
                Component.onCompleted: if (dialog.controller) text = dialog.controller.contactName
            }
            TextField {
                id: contact
                objectName: "velk-help-contact-contact"
                width: parent.width
                label: dialog.controller ? dialog.controller.contactLabel : ""
                inputMethodHints: Qt.ImhNoAutoUppercase
                Component.onCompleted: if (dialog.controller) text = dialog.controller.contactPhone
            }
            TextArea {
                id: message
                objectName: "velk-help-contact-message"
                width: parent.width
                label: dialog.controller ? dialog.controller.messageLabel : ""
                // Three lines at first; it grows as the partner writes.
                implicitHeight: Math.max(contentHeight, 3 * font.pixelSize * 1.4) + topPadding + bottomPadding
            }
            Flow {
                anchors.right: parent.right
                width: Math.min(parent.width, cancel.implicitWidth + send.implicitWidth + spacing)
                spacing: 8
                Button {
                    id: cancel
                    objectName: "velk-help-contact-cancel"
                    width: Math.min(implicitWidth, column.width)
                    flat: true
                    text: dialog.controller ? dialog.controller.cancelText : ""
                    onClicked: dialog.app.navigator.close(dialog.request, false)
                }
                Button {
                    id: send
                    objectName: "velk-help-contact-send"
                    width: Math.min(implicitWidth, column.width)
                    highlighted: true
                    text: dialog.controller ? dialog.controller.sendText : ""
                    onClicked: dialog.app.navigator.close(dialog.request,
                                                          { name: name.text, contact: contact.text, message: message.text })
                }
            }
        }
    }
}
