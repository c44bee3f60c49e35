// The Me tab: the partner's profile, the store they deliver for, the way to their delivery
// history, the language of the application, the desktop notifications' switch, signing out and
// the safety note. Every text and decision comes from the MeController.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: screen
    objectName: "me-screen"
    required property DeliveryApp app

    MeController {
        id: controller
        app: screen.app
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true

        Column {
            id: column
            width: Math.min(list.width - 24, 720)
            x: (list.width - width) / 2
            y: 12
            spacing: 12

            HudPanel {
                objectName: "me-profile"
                glow: 0.5
                width: parent.width
                height: Math.max(avatar.height, who.implicitHeight) + 32
                Rectangle {
                    id: avatar
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 56
                    radius: 28
                    color: "#16310a"
                    HudIcon {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        name: "scooter"
                        color: Theme.lime
                    }
                }
                Column {
                    id: who
                    anchors.left: avatar.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Label {
                        objectName: "me-name"
                        width: parent.width
                        text: controller.name
                        font: Theme.titleLarge
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "me-role"
                        width: parent.width
                        text: controller.role
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "me-phone"
                        width: parent.width
                        wrapMode: Text.Wrap
                        visible: controller.phone !== ""
                        text: controller.phone
                        font: Theme.bodySmall
                    }
                    Label {
                        objectName: "me-rating"
                        width: parent.width
                        wrapMode: Text.Wrap
                        visible: controller.rating !== ""
                        text: controller.rating
                        color: Theme.amber
                        font.weight: Font.Bold
                    }
                }
            }

            MeCard {
                objectName: "me-business"
                visible: controller.business !== ""
                width: parent.width
                icon: "shop"
                title: controller.deliverFor
                subtitle: controller.business
            }

            MeCard {
                objectName: "me-history"
                width: parent.width
                icon: "history"
                title: controller.historyText
                tappable: true
                onClicked: controller.openHistory()
                HudIcon {
                    width: 22
                    height: 22
                    name: "chevron-right"
                    color: Theme.muted
                }
            }

            MeCard {
                objectName: "me-language"
                width: parent.width
                icon: "translate"
                title: controller.languageText
                ComboBox {
                    id: languagePicker
                    objectName: "me-language-picker"
                    // A fixed width, given as the implicit one: the style's measure of the shown
                    // choice is not needed here, and it re-entered itself while that text was made.
                    implicitWidth: 170
                    model: controller.languages
                    textRole: "name"
                    currentIndex: controller.languageIndex
                    background: Item {
                        implicitWidth: 120
                        implicitHeight: 40
                        FocusRing { control: languagePicker; radius: Theme.inputRadius }
                    }
                    onActivated: index => controller.chooseLanguage(controller.languages[index].code)
                }
            }

            MeCard {
                objectName: "me-notifications"
                width: parent.width
                icon: "bell"
                title: controller.notificationsText
                subtitle: controller.notificationsNote
                textsInTrailing: true
                Switch {
                    id: notificationsSwitch
                    objectName: "me-notifications-switch"
                    // Said by a screen reader: the row's title and the line under it.
                    text: controller.notificationsText
                    display: Switch.IconOnly
                    Accessible.description: controller.notificationsNote
                    checked: controller.notificationsOn
                    onToggled: {
                        controller.setNotificationsOn(checked)
                        // The switch shows the choice kept, not what was pressed.
                        checked = Qt.binding(() => controller.notificationsOn)
                    }
                }
            }

            MeCard {
                objectName: "me-signout"
                width: parent.width
                icon: "logout"
                iconColor: Theme.red
                title: controller.signOutText
                subtitle: controller.signOutNote
                tappable: !controller.signingOut
                onClicked: controller.signOut()
            }

            Label {
                objectName: "me-safety"
                width: parent.width
                topPadding: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: controller.safetyNote
                font: Theme.bodySmall
                color: Theme.muted
            }
        }
    }
}
