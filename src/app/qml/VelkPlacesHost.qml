// The placements around every page: the top strip, the page taking the remaining height, the
// bottom strip, and over all of it the pop-up of the first pop-up item. Without placements the
// page fills the host alone. A strip takes up the system area on its edge of the window, so the
// page is told there is none there.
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

    VelkPlacesModel {
        id: placesModel
        places: host.places
    }
    Component.onCompleted: places.start()

    VelkPlaceStrip {
        id: topStrip
        objectName: "velk-places-top"
        visible: placesModel.hasTop
        width: host.width
        maxHeight: host.height * 0.3
        rows: placesModel.top
        places: host.places
        topInset: host.systemTop
        shadowBelow: true
    }

    Item {
        id: page
        objectName: "velk-places-page"
        y: topStrip.visible ? topStrip.height : 0
        width: host.width
        height: host.height - y - (bottomStrip.visible ? bottomStrip.height : 0)
    }

    VelkPlaceStrip {
        id: bottomStrip
        objectName: "velk-places-bottom"
        visible: placesModel.hasBottom
        width: host.width
        y: host.height - height
        maxHeight: host.height * 0.3
        rows: placesModel.bottom
        places: host.places
        bottomInset: host.systemBottom
        shadowBelow: false
    }

    Loader {
        anchors.fill: parent
        z: 2
        active: placesModel.hasPopup
        sourceComponent: VelkPlacePopup {
            objectName: "velk-places-popup"
            row: placesModel.popup
            places: host.places
            topInset: host.systemTop
            bottomInset: host.systemBottom
        }
    }
}
