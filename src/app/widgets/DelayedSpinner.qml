// A small spinner for a control that waits on the service: it shows only once `active` has
// lasted a moment, so quick answers never make it flash, and goes as soon as the wait ends.
import QtQuick
import Hud
import Delivery

BusyIndicator {
    id: spinner
    property bool active: false
    property int delay: 400
    property bool late: false
    property color color: Theme.progress // on a filled button: the button's text colour
    objectName: "delayed-spinner"
    padding: 0
    visible: active && late
    running: visible
    onActiveChanged: late = false
    contentItem: HudArc {
        implicitWidth: 18
        implicitHeight: 18
        color: spinner.color
        lineWidth: 2
        RotationAnimator on rotation {
            running: spinner.running
            loops: Animation.Infinite
            from: 0
            to: 360
            duration: 1000
        }
    }

    Timer {
        interval: spinner.delay
        running: spinner.active && !spinner.late
        onTriggered: spinner.late = true
    }
}
