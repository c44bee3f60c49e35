// The notice line at the bottom of the window. A plain notice goes away by itself; a notice
// with an action stays until it is dismissed or its action is used. A newer notice replaces an
// older one.
import QtQuick
import Delivery
import QtQuick.Controls

Item {
    id: notices
    required property Navigator navigator
    height: shown ? bar.height + 24 : 0

    property bool shown: false
    property int request: 0
    property string text: ""
    property string action: ""

    function show(newRequest, newText, newAction) {
        finish(false)
        request = newRequest
        text = newText
        action = newAction
        shown = true
        if (newRequest === 0)
            timer.restart()
        else
            timer.stop()
    }

    // Ends the notice on screen; a notice with an action tells its waiter how it ended.
    function finish(acted) {
        if (shown && request !== 0)
            navigator.closed(request, acted)
        shown = false
        request = 0
    }

    Timer { id: timer; interval: 4000; onTriggered: notices.finish(false) }

    // Floats above the content, clear of the window's edges, with the accent outline at 50 %.
    Rectangle {
        id: bar
        objectName: "notice"
        visible: notices.shown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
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
                objectName: "notice-text"
                text: notices.text
                color: Theme.noticeText
                font: Theme.bodyMedium
                wrapMode: Text.Wrap
                width: parent.width - actionButton.width - closeButton.width - 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Button {
                id: actionButton
                objectName: "notice-action"
                visible: notices.action !== ""
                width: visible ? implicitWidth : 0
                text: notices.action
                flat: true
                anchors.verticalCenter: parent.verticalCenter
                onClicked: notices.finish(true)
            }
            Button {
                id: closeButton
                objectName: "notice-close"
                visible: notices.request !== 0
                width: visible ? implicitWidth : 0
                flat: true
                contentItem: HudIcon {
                    implicitWidth: 18
                    implicitHeight: 18
                    name: "close"
                    color: Theme.noticeText
                }
                anchors.verticalCenter: parent.verticalCenter
                onClicked: notices.finish(false)
            }
        }
    }
}
