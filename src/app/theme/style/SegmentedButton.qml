// Segmented buttons: a row of checkable `Segment`s sharing one 1-unit accent outline at 50 %.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Control {
    id: control
    default property alias segments: row.data
    implicitWidth: row.implicitWidth
    implicitHeight: 40
    contentItem: Row {
        id: row
    }
    background: Rectangle {
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.segmentedOutline
    }
}
