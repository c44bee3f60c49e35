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
    text: opener.tooltip // said by a screen reader
    onClicked: opener.open()

    VelkHelpButtonController {
        id: opener
        app: button.app
    }

    contentItem: Item {
        Label {
            Accessible.ignored: true
            anchors.centerIn: parent
            text: opener.icon
            font.pixelSize: 20
        }
    }
}
