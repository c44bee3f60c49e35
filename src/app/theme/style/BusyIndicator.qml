// A turning accent arc.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.BusyIndicator {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    Accessible.name: qsTr("Please wait…")
    contentItem: HudArc {
        implicitWidth: 40
        implicitHeight: 40
        color: Theme.progress
        lineWidth: Math.max(2, Math.min(width, height) / 12)
        visible: control.running
        RotationAnimator on rotation {
            running: control.running && control.visible
            loops: Animation.Infinite
            from: 0
            to: 360
            duration: 1000
        }
    }
}
