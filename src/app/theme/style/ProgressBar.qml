// A thin accent bar on the outline colour.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ProgressBar {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 4
        Rectangle {
            width: control.indeterminate ? parent.width * 0.3 : control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.progress
            NumberAnimation on x {
                running: control.indeterminate && control.visible
                from: 0
                to: control.width * 0.7
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 4
        y: (control.height - height) / 2
        height: 4
        radius: 2
        color: Theme.outline
    }
}
