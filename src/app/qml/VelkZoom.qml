// Page zoom around the page stack: a pinch or Ctrl + wheel magnifies it from 100 % up to the
// largest magnification around the fingers or the pointer (a plain wheel never does: it scrolls
// the page); dragging moves the magnified page only while it is magnified, so at 100 % every drag
// reaches the page. While magnified, a badge at the top right shows the magnification and
// returns to 100 % when tapped. Everything inside (pages, notices, and the sheets and dialogs
// opened over them) is magnified together. While a sheet or a dialog is open (`blocked`) the
// badge is dimmed like the page and takes no input; a press on it is a press beside the sheet.
import QtQuick
import QtQuick.Templates as T
import Delivery

Item {
    id: zoom
    objectName: "velk-zoom"
    property real maxScale: 4
    // The top system area as the page sees it: none under a top placement strip.
    property real topInset: 0
    readonly property alias zoomState: zoomState
    default property alias content: stage.data
    property bool blocked: false
    signal pressedWhileBlocked()
    clip: true

    VelkZoomState {
        id: zoomState
        objectName: "velk-zoom-state"
        maxScale: zoom.maxScale
        viewWidth: zoom.width
        viewHeight: zoom.height
    }

    Item {
        id: stage
        objectName: "velk-zoom-stage"
        width: zoom.width
        height: zoom.height
        transform: Matrix4x4 { matrix: zoomState.matrix }
    }

    // Two fingers on a touch screen or a trackpad: magnify around them and follow them.
    PinchHandler {
        id: pinch
        target: null
        property real lastScale: 1
        property point lastCentroid
        onActiveChanged: {
            lastScale = activeScale
            lastCentroid = centroid.position
        }
        onActiveScaleChanged: step()
        onCentroidChanged: step()
        function step() {
            if (!active)
                return
            const at = centroid.position
            zoomState.pinchStep(activeScale / lastScale, at, Qt.point(at.x - lastCentroid.x, at.y - lastCentroid.y))
            lastScale = activeScale
            lastCentroid = at
        }
    }

    // What takes the keyboard's focus on the magnified page is panned into sight.
    function showInView(rect) {
        zoomState.show(rect)
    }

    // Ctrl + wheel over any part of the page, before the page could scroll with it.
    VelkZoomWheel {
        anchors.fill: parent
        zoom: zoomState
    }

    // The wheel and trackpad scrolls that the page does not take itself: they pan the magnified
    // page.
    WheelHandler {
        id: wheel
        target: null
        onWheel: (event) => zoomState.wheel(wheel.point.position, event.angleDelta, event.pixelDelta, event.modifiers)
    }

    // Dragging moves the magnified page; at 100 % it is off and drags reach the page.
    DragHandler {
        id: drag
        target: null
        enabled: zoomState.zoomed
        property point last
        onActiveChanged: last = Qt.point(0, 0)
        onTranslationChanged: {
            if (!active)
                return
            zoomState.panBy(Qt.point(translation.x - last.x, translation.y - last.y))
            last = Qt.point(translation.x, translation.y)
        }
    }

    // The reset badge, made only while the page is magnified: most runs never zoom, and its
    // text and icon would otherwise be laid out and drawn ready at every start.
    Loader {
        id: badgeHolder
        active: zoomState.zoomed
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: zoom.topInset + 6
        z: 1
        enabled: !zoom.blocked
        sourceComponent: badgeButton
    }
    // Dimmed as the page is beneath a sheet; a press here is a press beside the sheet.
    Rectangle {
        objectName: "velk-zoom-reset-veil"
        visible: zoom.blocked && badgeHolder.item !== null
        x: badgeHolder.x
        y: badgeHolder.y
        width: badgeHolder.width
        height: badgeHolder.height
        z: 1
        radius: height / 2
        color: Theme.alpha("black", 0.55)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onPressed: zoom.pressedWhileBlocked()
            onWheel: (wheel) => wheel.accepted = true
        }
    }
    Component {
        id: badgeButton
        T.AbstractButton {
            id: badge
            objectName: "velk-zoom-reset"
            leftPadding: 12
            rightPadding: 12
            topPadding: 7
            bottomPadding: 7
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            text: zoomState.badgeText
            Accessible.name: text
            // Numbers and arrows read left to right in every language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            onClicked: zoomState.reset()

            contentItem: Row {
                spacing: 6
                HudIcon {
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                    name: "zoom-out-map"
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: badge.text
                    color: "white"
                    font.pixelSize: 13
                    font.weight: 600
                    font.underline: false
                }
            }
            background: Item {
                // Elevation 4: a soft shadow under the pill.
                Rectangle {
                    x: 0
                    y: 2
                    width: parent.width
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.30)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.72)
                }
                FocusRing { control: badge; radius: height / 2 + gap }
            }
        }
    }
}
