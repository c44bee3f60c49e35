// The placements around every page: the top strip, the page taking the remaining height, the
// bottom strip, and over all of it the pop-up of the first pop-up item. Without placements the
// page fills the host alone. The two strips together take at most 30 % of the height; when one
// shrinks under a resting pointer, the page keeps its place until the pointer moves
// (VelkPlacesRoom). A strip takes up the system area on its edge of the window, so the page is
// told there is none there. While a sheet or a dialog is open (`blocked`) the strips are dimmed with the page and
// take no input; a press on them is a press beside the sheet.
import QtQuick
import Delivery

Item {
    id: host
    objectName: "velk-places-host"
    required property VelkPlaces places
    // The window's system areas (status bar, gesture bar); none on a desktop.
    property real systemTop: 0
    property real systemBottom: 0
    // What the page sees of them.
    readonly property real pageTop: placesModel.hasTop ? 0 : systemTop
    readonly property real pageBottom: placesModel.hasBottom ? 0 : systemBottom
    default property alias content: page.data
    property bool blocked: false
    signal pressedWhileBlocked()

    VelkPlacesModel {
        id: placesModel
        places: host.places
    }
    Component.onCompleted: places.start()

    VelkPlacesRoom {
        id: room
        host: host
        topWanted: topStrip.item ? topStrip.item.wantedHeight : 0
        bottomWanted: bottomStrip.item ? bottomStrip.item.wantedHeight : 0
    }

    // The strips and the pop-up are made by address when there is something to show, so that a
    // start-up without placements loads none of their types.
    Loader {
        id: topStrip
        z: 1 // its shadow lies over the page
        width: host.width
        active: placesModel.hasTop
        Component.onCompleted: setSource(Qt.resolvedUrl("VelkPlaceStrip.qml"), {
            objectName: "velk-places-top",
            maxHeight: Qt.binding(() => room.topHeight),
            blocked: Qt.binding(() => host.blocked),
            rows: Qt.binding(() => placesModel.top),
            places: host.places,
            topInset: Qt.binding(() => host.systemTop),
            shadowBelow: true
        })
        onLoaded: item.pressedWhileBlocked.connect(host.pressedWhileBlocked)
    }

    Item {
        id: page
        objectName: "velk-places-page"
        y: room.pageTop
        width: host.width
        height: room.pageBottom - room.pageTop
        // Into the room a closed strip left, once the pointer that closed it has moved on.
        Behavior on y {
            enabled: room.easing
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        Behavior on height {
            enabled: room.easing
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }

    Loader {
        id: bottomStrip
        z: 1
        width: host.width
        y: host.height - height
        active: placesModel.hasBottom
        Component.onCompleted: setSource(Qt.resolvedUrl("VelkPlaceStrip.qml"), {
            objectName: "velk-places-bottom",
            maxHeight: Qt.binding(() => room.bottomHeight),
            blocked: Qt.binding(() => host.blocked),
            rows: Qt.binding(() => placesModel.bottom),
            places: host.places,
            bottomInset: Qt.binding(() => host.systemBottom),
            shadowBelow: false
        })
        onLoaded: item.pressedWhileBlocked.connect(host.pressedWhileBlocked)
    }

    // While it shows, the page's own keys (going back, fetching again) wait: only its close
    // button ends it.
    readonly property bool popupShown: popup.item !== null
    Loader {
        id: popup
        anchors.fill: parent
        z: 2
        active: placesModel.hasPopup
        Component.onCompleted: setSource(Qt.resolvedUrl("VelkPlacePopup.qml"), {
            objectName: "velk-places-popup",
            row: Qt.binding(() => placesModel.popup),
            places: host.places,
            topInset: Qt.binding(() => host.systemTop),
            bottomInset: Qt.binding(() => host.systemBottom)
        })
    }
}
