// Shown until the session has been restored from the device.
import QtQuick
import QtQuick.Controls
import Delivery

HudBackground {
    objectName: "progress-screen"
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
