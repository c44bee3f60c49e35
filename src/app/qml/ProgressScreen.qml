// Shown until the session has been restored from the device.
import QtQuick
import QtQuick.Controls

Rectangle {
    objectName: "progress-screen"
    color: "#04070D"
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
