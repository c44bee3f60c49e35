// Shown until the session has been restored from the device.
import QtQuick
import Hud
import Delivery

HudBackground {
    objectName: "progress-screen"
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
