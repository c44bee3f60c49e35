// The partner-started update's progress: the app's emoji and name, "Downloading…" (with the
// percentage once the size is known) above a progress bar, 12 apart. It cannot be dismissed; it
// closes itself when the download ends (controller: VelkUpdateProgress).
import QtQuick
import Hud
import Delivery

Item {
    id: dialog
    objectName: "velk-update-dialog"
    property var app
    property var controller
    property int request
    readonly property bool keepOpen: true
    readonly property string title: controller ? controller.title : "" // the dialog's name
    implicitWidth: 340
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 48

    readonly property bool finished: controller ? controller.done : false
    onFinishedChanged: if (finished) app.navigator.close(request)
    Component.onCompleted: if (finished) app.navigator.close(request)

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
        Column {
            width: parent.width
            spacing: 12
            Label {
                objectName: "velk-update-progress-text"
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.controller ? dialog.controller.text : ""
            }
            ProgressBar {
                objectName: "velk-update-progress"
                width: parent.width
                Accessible.name: dialog.controller ? dialog.controller.text : ""
                indeterminate: dialog.controller ? !dialog.controller.known : true
                value: dialog.controller ? dialog.controller.fraction : 0
            }
        }
    }
}
