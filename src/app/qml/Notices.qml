// The notices at the bottom of the window. A plain notice goes away by itself; a notice with an
// action stays until it is dismissed or its action is used. The two kinds stack, the staying one
// at the bottom, so a short notice never takes away one that waits for the partner. A newer
// notice of a kind replaces the older one of that kind.
import QtQuick
import Delivery
import Hud

Item {
    id: notices
    required property Navigator navigator
    height: stack.height > 0 ? stack.height + 12 : 0

    // The notice that goes by itself.
    property bool briefShown: false
    property string briefText: ""
    // The notice that stays: its request (0 when none) and its action.
    property int request: 0
    property string stickyText: ""
    property string action: ""

    function show(newRequest, newText, newAction) {
        if (newRequest === 0) {
            briefText = newText
            briefShown = true
            timer.restart()
            return
        }
        finish(false)
        request = newRequest
        stickyText = newText
        action = newAction
    }

    function retext(someRequest, newText) {
        if (someRequest === request && request !== 0)
            stickyText = newText
    }

    // Ends the notice that stays and tells its waiter how it ended.
    function finish(acted) {
        if (request !== 0)
            navigator.closed(request, acted)
        request = 0
    }

    Timer { id: timer; interval: 4000; onTriggered: notices.briefShown = false }

    Column {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 12
        spacing: 8

        NoticeBar {
            objectName: "notice"
            width: parent.width
            visible: notices.briefShown
            text: notices.briefText
            textName: "notice-text"
        }

        NoticeBar {
            objectName: "notice-sticky"
            width: parent.width
            visible: notices.request !== 0
            text: notices.stickyText
            textName: "notice-sticky-text"
            action: notices.action
            closable: true
            onActed: notices.finish(true)
            onDismissed: notices.finish(false)
        }
    }
}
