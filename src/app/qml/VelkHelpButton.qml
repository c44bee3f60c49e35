// The help button of the home shell's top bar: "🛟" at size 20 with the tooltip "Help & support";
// pressing it pushes the help page over what is shown.
import QtQuick
import Hud
import Delivery

ToolButton {
    id: button
    objectName: "velk-help-button"
    required property DeliveryApp app
    width: 44
    height: 44
    ToolTip.visible: hovered
    ToolTip.text: opener.tooltip
    onClicked: opener.open()

    VelkHelpButtonController {
        id: opener
        app: button.app
    }

    contentItem: Item {
        Label {
            anchors.centerIn: parent
            text: opener.icon
            font.pixelSize: 20
        }
    }
}
