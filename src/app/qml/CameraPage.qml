// The camera/image picker's camera page over the whole window: the live picture, a shutter and
// a way back. The picker owns the camera; this page shows its picture in `viewfinder` and
// answers through `reply` (nothing when the partner goes back or presses Escape).
import QtQuick
import Hud
import QtMultimedia
import Delivery

Popup {
    id: page
    objectName: "camera-page"
    property var reply
    property bool ready: false // the camera can take a photo now
    property bool taking: false
    readonly property Item viewfinder: finder

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "black" }
    onClosed: {
        if (reply)
            reply.finish("")
        if (focusBefore)
            focusBefore.forceActiveFocus() // the keyboard goes back where it was (the sheet)
    }
    property Item focusBefore: null
    onAboutToShow: focusBefore = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null

    VideoOutput {
        id: finder
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 88
        color: Theme.alpha(Theme.barBackground, 0.85)

        Button {
            objectName: "camera-back"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            hudIcon: "back"
            text: qsTr("Back")
            onClicked: page.close()
        }
        Button {
            objectName: "camera-shutter"
            anchors.centerIn: parent
            highlighted: true
            hudIcon: "camera"
            enabled: page.ready && !page.taking
            text: qsTr("Take the photo")
            onClicked: {
                page.taking = true
                page.reply.capture()
            }
        }
    }
}
