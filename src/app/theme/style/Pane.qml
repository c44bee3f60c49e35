// Cards: surface at 92 %, no elevation, radius 16 with a 1-unit accent outline at 30 %.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Pane {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 16
    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardOutline
    }
}
