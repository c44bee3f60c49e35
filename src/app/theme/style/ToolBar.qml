// The top bar: bar background, no elevation, a 1-unit accent border at 35 % at the bottom only.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ToolBar {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    font: Theme.topBarTitle
    background: Rectangle {
        implicitHeight: 56
        color: Theme.barBackground
        Rectangle {
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: Theme.topBarBorder
        }
    }
}
