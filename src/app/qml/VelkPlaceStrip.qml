// A strip of placements above or below the page: a raised band at most as tall as the host
// gives it, its items one under the other; it scrolls when they need more. It keeps clear of the
// system area on its own edge of the window. While `blocked` (a sheet or a dialog is open) it is
// dimmed and takes no input.
import QtQuick
import Hud
import Delivery

Item {
    id: strip
    property var rows: []
    property VelkPlaces places
    property real maxHeight: 0
    property real topInset: 0
    property real bottomInset: 0
    // Which side the band's shadow falls on: below a top strip, above a bottom one.
    property bool shadowBelow: true
    property bool blocked: false
    signal pressedWhileBlocked()

    // The height that shows every item.
    readonly property real wantedHeight: items.implicitHeight + topInset + bottomInset
    height: Math.min(wantedHeight, maxHeight)

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    // Elevation 2: a short shadow along the edge that faces the page.
    Rectangle {
        width: parent.width
        height: 4
        y: strip.shadowBelow ? parent.height : -height
        gradient: Gradient {
            GradientStop { position: 0; color: strip.shadowBelow ? Theme.alpha("black", 0.35) : "transparent" }
            GradientStop { position: 1; color: strip.shadowBelow ? "transparent" : Theme.alpha("black", 0.35) }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: strip.topInset
        anchors.bottomMargin: strip.bottomInset
        contentWidth: width
        contentHeight: items.implicitHeight
        interactive: contentHeight > height
        enabled: !strip.blocked
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: items
            width: scroller.width
            Repeater {
                model: strip.rows
                VelkPlaceItem {
                    required property var modelData
                    width: items.width
                    row: modelData
                    places: strip.places
                    compact: true
                }
            }
        }
    }

    // Dimmed as the page is beneath a sheet; a press here is a press beside the sheet.
    Rectangle {
        objectName: strip.objectName + "-veil"
        anchors.fill: parent
        visible: strip.blocked
        color: Theme.alpha("black", 0.55)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onPressed: strip.pressedWhileBlocked()
            onWheel: (wheel) => wheel.accepted = true
        }
    }
}
