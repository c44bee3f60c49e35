// The notices at the bottom of the window. A plain notice goes away by itself; a notice with an
// action stays until it is dismissed or its action is used. The two kinds stack, the staying ones
// at the bottom, so a short notice never takes away one that waits for the partner. A newer plain
// notice replaces the older one; a newer staying notice replaces only the one that offers the same
// action ("Copy" the older "Copy"), so the new-job notice stays beside the others until the
// partner ends it.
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

    // The notices that stay, the newest first: their request, text and action (roles of their own
    // names, so a bar's own text and action are bound to them).
    ListModel { id: staying }

    function indexOf(role, value) {
        for (let i = 0; i < staying.count; ++i) {
            if (staying.get(i)[role] === value)
                return i
        }
        return -1
    }

    function show(newRequest, newText, newAction) {
        if (newRequest === 0) {
            briefText = newText
            briefShown = true
            timer.restart()
            return
        }
        const same = indexOf("noticeAction", newAction)
        if (same >= 0)
            finish(staying.get(same).noticeRequest, false)
        staying.insert(0, { noticeRequest: newRequest, noticeText: newText, noticeAction: newAction })
    }

    function retext(someRequest, newText) {
        const at = indexOf("noticeRequest", someRequest)
        if (someRequest !== 0 && at >= 0)
            staying.setProperty(at, "noticeText", newText)
    }

    // Ends a notice that stays and tells its waiter how it ended.
    function finish(someRequest, acted) {
        const at = indexOf("noticeRequest", someRequest)
        if (at < 0)
            return
        staying.remove(at)
        navigator.closed(someRequest, acted)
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

        Repeater {
            model: staying
            delegate: NoticeBar {
                required property int noticeRequest
                required property string noticeText
                required property string noticeAction
                objectName: "notice-sticky"
                width: stack.width
                text: noticeText
                textName: "notice-sticky-text"
                action: noticeAction
                closable: true
                onActed: notices.finish(noticeRequest, true)
                onDismissed: notices.finish(noticeRequest, false)
            }
        }
    }
}
