// Cards, as Pane.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Frame {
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
