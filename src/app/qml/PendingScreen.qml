// Stand-in for the PendingScreen until its own view is built: the HUD background with the title.
import QtQuick
import Delivery
import QtQuick.Controls

HudBackground {
    objectName: "pending-screen"
    required property DeliveryApp app
    Label {
        anchors.centerIn: parent
        text: qsTr("KALIVO Delivery")
        color: Theme.primary
        font: Theme.headlineMedium
    }
}
