// The placement pop-up over the whole window: black at 54 % that takes every tap, and in its
// middle a card at most 520 wide holding one full-size item, which scrolls when it is taller
// than the window. Only the item's close button ends it. A screen reader takes it as a dialog
// named by the item; it holds the keyboard's focus while it shows and gives it back after.
// Escape does not end it either: the close button is the one way.
import QtQuick
import Hud
import Delivery

FocusScope {
    id: popup
    property var row: ({})
    property VelkPlaces places
    property real topInset: 0
    property real bottomInset: 0

    Accessible.role: Accessible.Dialog
    Accessible.name: row.spoken || ""
    property Item focusBefore: null
    Component.onCompleted: {
        focusBefore = Window.activeFocusItem
        forceActiveFocus()
    }
    Component.onDestruction: {
        keeper.enabled = false
        if (focusBefore)
            focusBefore.forceActiveFocus()
    }
    // It keeps the keyboard while it shows: whatever takes the focus meanwhile (a dialog opened
    // beneath it, a page's control) gives it back, and has it once the pop-up ends.
    Connections {
        id: keeper
        target: popup.Window.window
        function onActiveFocusItemChanged() {
            const item = popup.Window.activeFocusItem
            if (item && !FocusChain.within(popup, item)) {
                popup.focusBefore = item
                popup.forceActiveFocus()
            }
        }
    }
    // Tab and Shift+Tab stay in it: the page beneath cannot be used while it shows. (A control
    // moves the focus on Tab itself; a shortcut comes before it.)
    readonly property bool focusInside: FocusChain.within(popup, Window.activeFocusItem)
    Shortcut {
        sequences: ["Tab"]
        enabled: popup.focusInside
        onActivated: FocusChain.moveWithin(popup, true)
    }
    Shortcut {
        sequences: ["Backtab", "Shift+Backtab"]
        enabled: popup.focusInside
        onActivated: FocusChain.moveWithin(popup, false)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    // The page beneath cannot be used while a pop-up shows; a tap here does nothing.
    MouseArea {
        objectName: "velk-places-veil"
        anchors.fill: parent
        Accessible.ignored: true // it only keeps the page from taps
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        id: card
        readonly property real room: popup.height - popup.topInset - popup.bottomInset - 36
        width: Math.min(520, popup.width - 36)
        height: Math.min(content.implicitHeight, room)
        x: (popup.width - width) / 2
        y: popup.topInset + 18 + (room - height) / 2
        radius: 16
        color: Theme.surface

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: content.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            VelkPlaceItem {
                id: content
                width: scroller.width
                height: implicitHeight
                row: popup.row
                places: popup.places
                compact: false
                cornerRadius: card.radius
            }
        }
    }
}
