// The login screen: on the HUD background, a centred, scrollable panel with the scooter, the
// link field with its paste button, the sign-in button and the way to join. Every text, state
// and decision comes from the LoginController.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: screen
    objectName: "login-screen"
    required property DeliveryApp app

    LoginController {
        id: controller
        app: screen.app
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: panel.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        HudPanel {
            id: panel
            objectName: "login-panel"
            glow: 0.8
            width: Math.min(440, scroller.width - 40)
            height: column.implicitHeight + 44
            x: (scroller.width - width) / 2
            y: Math.max(20, (scroller.height - height) / 2)

            Column {
                id: column
                x: 22
                y: 22
                width: panel.width - 44
                spacing: 0

                HudIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 54
                    height: 54
                    name: "scooter"
                    color: Theme.lime
                    glowColor: Theme.alpha(Theme.lime, 0.7)
                    glowBlur: 18
                }
                Item { width: 1; height: 14 }
                Label {
                    objectName: "login-title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.title
                    font: Theme.titleLarge
                }
                Item { width: 1; height: 8 }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.intro
                    font: Theme.bodySmall
                    color: Theme.muted
                }
                Item { width: 1; height: 20 }

                Column {
                    objectName: "login-signing-in"
                    visible: controller.signingInWithLink
                    width: parent.width
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        BusyIndicator {
                            width: 20
                            height: 20
                            padding: 0
                            running: parent.visible
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: controller.signingInText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Item { width: 1; height: 16 }
                }

                LinkField {
                    id: linkField
                    width: parent.width
                    height: implicitHeight
                    label: controller.linkLabel
                    hint: controller.linkHint
                    pasteTip: controller.pasteTip
                    text: controller.link
                    onTextChanged: controller.link = text
                    onSubmitted: controller.submit()
                    onPasteRequested: controller.paste()
                }

                Column {
                    visible: controller.hasError
                    width: parent.width
                    Item { width: 1; height: 12 }
                    Label {
                        objectName: "login-error"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: controller.error
                        color: Theme.red
                        font.pixelSize: Theme.bodyMedium.pixelSize
                        font.weight: Font.DemiBold
                    }
                }
                Item { width: 1; height: 18 }

                Button {
                    id: goButton
                    objectName: "login-go"
                    width: parent.width
                    highlighted: true
                    enabled: controller.canSubmit
                    // While signing in a small progress indicator takes the label's place; the
                    // button keeps its name for a screen reader, which hears that it waits.
                    text: controller.signInText
                    busy: controller.busy
                    contentItem.visible: !controller.busy
                    onClicked: controller.submit()
                    BusyIndicator {
                        Accessible.ignored: true
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        padding: 0
                        visible: controller.busy
                        running: controller.busy
                    }
                }
                Item { width: 1; height: 18 }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.noLinkText
                    font: Theme.bodySmall
                    color: Theme.muted
                }
                Item { width: 1; height: 6 }
                Button {
                    objectName: "login-join"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width)
                    flat: true
                    hudIcon: "join"
                    text: controller.joinText
                    onClicked: controller.join()
                }
            }
        }
    }
}
