// A bottom sheet or a dialog opened over the pages through the navigator. It lies inside the
// page zoom with the pages, so it is magnified with them and stays clear of the placement strips.
// It dims the pages and takes every tap beside its frame, which closes it, as Escape does; it
// keeps the keyboard while it is open. Enter presses the button that has the keyboard's focus,
// or else does what the view's `accept()` does (its main button, when that is enabled). A view
// that declares `keepOpen: true` is closed only by the navigator: taps beside it and Escape leave
// it as it is. A screen reader takes it as a dialog named by its view's `title`; the focus it
// takes on opening is the reader's way into it.
import QtQuick
import Delivery

FocusScope {
    id: holder
    property int request
    property var view
    property var result
    property bool sheet: false
    readonly property bool overPages: true
    readonly property alias contentItem: content
    signal closed()

    anchors.fill: parent
    visible: false
    Accessible.role: Accessible.Dialog
    Accessible.name: view && view.title !== undefined ? view.title : ""

    function open() {
        visible = true
        forceActiveFocus()
    }
    // The partner's way to close it: a tap beside the frame, Escape.
    function dismiss() {
        if (!(view && view.keepOpen === true))
            close()
    }
    function close() {
        if (!visible)
            return
        visible = false
        closed()
    }

    Keys.onEscapePressed: dismiss()
    Keys.onReturnPressed: (event) => enter(event)
    Keys.onEnterPressed: (event) => enter(event)

    function enter(event) {
        const focused = Window.activeFocusItem
        // A push button reached with Tab; tick boxes and choices leave Enter to the main button.
        if (focused && focused.visualFocus === true && focused.checkable === false && focused.enabled) {
            focused.clicked()
            return
        }
        if (view && typeof view.accept === "function")
            view.accept()
        else
            event.accepted = false
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha("black", 0.55)
    }
    MouseArea {
        anchors.fill: parent
        Accessible.ignored: true // Escape closes it as well
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onPressed: holder.dismiss()
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        id: frame
        objectName: holder.sheet ? "sheet-frame" : "dialog-frame"
        readonly property real topPad: holder.sheet ? 8 : 0
        // A sheet spans the width at the bottom; a dialog is its view's own width, never wider
        // than the pages less 32, in the middle. Both take the height of their view.
        width: holder.sheet ? holder.width : Math.min(holder.view ? holder.view.implicitWidth : 0, holder.width - 32)
        height: (holder.view ? holder.view.implicitHeight : 0) + topPad
        x: (holder.width - width) / 2
        y: holder.sheet ? holder.height - height : (holder.height - height) / 2

        GlowBox {
            anchors.fill: parent
            radius: holder.sheet ? Theme.sheetTopRadius : Theme.dialogRadius
            bottomRadius: holder.sheet ? Theme.sheetBottomRadius : -1
            color: Theme.surface
            borderColor: holder.sheet ? Theme.sheetOutline : Theme.dialogOutline
            borderWidth: 1
        }
        // A press on the frame stays with the frame.
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        Item {
            id: content
            // The height a view may take before it must scroll.
            readonly property real room: holder.height - frame.topPad
            y: frame.topPad
            width: frame.width
            height: frame.height - frame.topPad
        }
    }
}
