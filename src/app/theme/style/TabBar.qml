// The bottom navigation bar (position Footer) and the side rail (a vertical TabBar): bar
// background; the selected tab's indicator, icon and label in the accent.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.TabBar {
    id: control
    readonly property bool rail: contentItem && contentItem.orientation === ListView.Vertical
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    spacing: 0
    contentItem: ListView {
        model: control.contentModel
        currentIndex: control.currentIndex
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        snapMode: ListView.SnapToItem
        highlightMoveDuration: 0
    }
    background: Rectangle {
        implicitHeight: 64
        color: Theme.barBackground
        Rectangle { // the line that parts the bar from the page
            width: parent.width
            height: 1
            y: control.position === T.TabBar.Footer ? 0 : parent.height - 1
            color: Theme.outline
        }
    }
}
