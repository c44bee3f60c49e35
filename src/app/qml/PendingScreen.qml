// Stand-in for the PendingScreen until its own view is built.
import QtQuick
import Delivery
import QtQuick.Controls

Rectangle {
    objectName: "pending-screen"
    required property DeliveryApp app
    color: "#04070D"
    Label {
        anchors.centerIn: parent
        text: qsTr("KALIVO Delivery")
        color: "#A3E635"
        font.pixelSize: 28
    }
}
