// The family of apps' buttons at the end of the home shell's top bar: the help button, and the
// apps button (a grid icon with the update badge) that opens the apps page. Its first frame
// starts the run's background update check.
import QtQuick
import Hud
import Delivery

Row {
    id: buttons
    required property DeliveryApp app

    VelkHelpButton {
        app: buttons.app
    }

    ToolButton {
        id: button
        objectName: "velk-apps-button"
        width: 44
        height: 44
        ToolTip.visible: hovered
        ToolTip.text: opener.tooltip
        text: opener.tooltip // said by a screen reader, the badge with it
        onClicked: opener.open()

        VelkAppsButtonController {
            id: opener
            app: buttons.app
        }

        // After the first frame that shows the button.
        Connections {
            id: firstFrame
            target: button.Window.window
            function onFrameSwapped() {
                firstFrame.enabled = false
                opener.shown()
            }
        }

        contentItem: Item {
            HudIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "apps"
                color: Theme.onSurface
            }
            Rectangle {
                objectName: "velk-apps-badge"
                visible: opener.badgeShown
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.rightMargin: 2
                anchors.topMargin: 2
                height: 16
                width: Math.max(16, badgeText.implicitWidth + 8)
                radius: 8
                color: Theme.red
                Label {
                    id: badgeText
                    Accessible.ignored: true
                    anchors.centerIn: parent
                    text: opener.badge
                    color: "white"
                    font.pixelSize: 10
                    font.weight: 800
                }
            }
        }
    }
}
