// The pending screen: a partner the store has not approved yet sees the greeting, where the
// application stands, the deposit to pay, and can check again or sign out. Pulling the list
// down checks again too. Every text and decision comes from the PendingController.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: screen
    objectName: "pending-screen"
    required property DeliveryApp app

    PendingController {
        id: controller
        app: screen.app
    }

    ToolBar {
        id: bar
        width: parent.width
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            elide: Text.ElideRight
            text: controller.title
            font: Theme.titleLarge
        }
    }

    // F5, Ctrl+R and the wheel check again as pulling the list down does.
    function refresh() { controller.check() }

    PullIndicator {
        objectName: "pending-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        active: controller.checking
    }

    Flickable {
        id: list
        objectName: "pending-list"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        // Always draggable, also while everything fits: pulling down past the top checks again,
        // as the button does.
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (contentY < -64) screen.refresh()
        WheelPull { target: list; onPulled: screen.refresh() }

        Column {
            id: column
            width: Math.min(list.width - 32, 640)
            x: (list.width - width) / 2
            y: 16
            spacing: 16

            HudPanel {
                objectName: "pending-greeting"
                glow: 0.5
                width: parent.width
                height: greeting.implicitHeight + 36
                Column {
                    id: greeting
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 8
                    Label {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: controller.greeting
                        font: Theme.titleLarge
                    }
                    Label {
                        objectName: "pending-status"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: controller.status
                        color: Theme.muted
                    }
                    // The store's number, to select or call; side by side while they fit.
                    Flow {
                        objectName: "pending-store"
                        width: parent.width
                        spacing: 12
                        topPadding: 4
                        visible: controller.storePhone !== ""
                        Item {
                            // A number longer than the row wraps within it.
                            implicitWidth: Math.min(storeNumber.implicitWidth, parent.width)
                            height: Math.max(storeCall.height, storeNumber.height)
                            SelectableText {
                                id: storeNumber
                                objectName: "pending-store-phone"
                                width: parent.width
                                wrapMode: TextEdit.WrapAnywhere
                                anchors.verticalCenter: parent.verticalCenter
                                text: controller.storePhone
                                color: Theme.onSurface
                                selectionColor: Theme.alpha(Theme.lime, 0.35)
                                font.pixelSize: Theme.bodyLarge.pixelSize
                                font.weight: 700
                            }
                        }
                        Button {
                            id: storeCall
                            objectName: "pending-store-call"
                            hudIcon: "phone"
                            text: controller.callText
                            onClicked: controller.call()
                        }
                    }
                }
            }

            HudPanel {
                objectName: "pending-steps"
                visible: !controller.rejected
                glow: 0.35
                width: parent.width
                height: steps.implicitHeight + 28
                Column {
                    id: steps
                    x: 16
                    y: 14
                    width: parent.width - 32
                    spacing: 12
                    Repeater {
                        model: controller.steps
                        Row {
                            required property var modelData
                            required property int index
                            objectName: "pending-step-" + (index + 1)
                            width: steps.width
                            spacing: 12
                            HudIcon {
                                width: 22
                                height: 22
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.done ? "check-circle" : "circle"
                                color: modelData.done ? Theme.mint : Theme.amber
                            }
                            Label {
                                width: parent.width - 34
                                anchors.verticalCenter: parent.verticalCenter
                                wrapMode: Text.Wrap
                                text: modelData.text
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "pending-pay"
                visible: controller.showPay
                width: parent.width
                highlighted: true
                text: controller.payText
                hudIcon: "wallet"
                onClicked: controller.pay()
            }

            Button {
                objectName: "pending-check"
                width: parent.width
                enabled: !controller.checking
                text: controller.checkText
                hudIcon: "refresh"
                onClicked: controller.check()
            }

            // Asks first: a press meant for a button that has just moved away signs nobody out.
            Button {
                objectName: "pending-sign-out"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                enabled: !controller.signingOut
                text: controller.signOutText
                onClicked: controller.signOut()
            }
        }
    }
}
