// The apps page, pushed over the home shell by the apps button: the card that connects the
// sibling apps, the updates card with this app's row, and the catalogue by section, each app a
// tile that opens it. A progress indicator alone until the installed apps are known. The
// controller (VelkAppsController) holds everything shown.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: page
    objectName: "velk-apps-page"
    property var app
    property var controller
    property int request

    Component.onCompleted: if (controller) controller.load()

    OrderPageBar {
        id: bar
        width: parent.width
        key: "velk-apps"
        title: page.controller ? page.controller.title : ""
        onBack: page.app.navigator.close(page.request)
    }

    BusyIndicator {
        objectName: "velk-apps-loading"
        anchors.centerIn: parent
        visible: page.controller ? page.controller.loading : true
        running: visible
    }

    Flickable {
        id: list
        objectName: "velk-apps-list"
        visible: page.controller ? !page.controller.loading : false
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 12 + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(list.width - 24, 720)
            x: (list.width - width) / 2
            y: 12
            spacing: 12

            // 1. Connect my KALIVO apps.
            Rectangle {
                id: connectCard
                objectName: "velk-apps-connect-card"
                width: parent.width
                implicitHeight: connectColumn.implicitHeight + 24
                radius: Theme.cardRadius
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.cardOutline

                Column {
                    id: connectColumn
                    x: 12
                    y: 12
                    width: connectCard.width - 24
                    spacing: 8
                    Item {
                        width: parent.width
                        height: Math.max(hubIcon.height, connectTitle.implicitHeight)
                        HudIcon {
                            id: hubIcon
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            height: 22
                            name: "hub"
                            color: Theme.cyan
                        }
                        Label {
                            id: connectTitle
                            anchors.left: hubIcon.right
                            anchors.leftMargin: 8
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            wrapMode: Text.Wrap
                            text: page.controller ? page.controller.connectTitle : ""
                            font.pixelSize: Theme.bodyLarge.pixelSize
                            font.weight: Font.DemiBold
                        }
                    }
                    Label {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: page.controller ? page.controller.connectLine : ""
                        color: Theme.muted
                        font.pixelSize: 12
                    }
                    Flow {
                        objectName: "velk-apps-chips"
                        width: parent.width
                        spacing: 6
                        visible: page.controller ? page.controller.chips.length > 0 : false
                        Repeater {
                            model: page.controller ? page.controller.chips : []
                            Rectangle {
                                required property string modelData
                                required property int index
                                objectName: "velk-apps-chip-" + index
                                width: Math.min(chipLabel.implicitWidth + 16, connectColumn.width)
                                height: chipLabel.implicitHeight + 8
                                radius: height / 2
                                color: Theme.alpha(Theme.lime, 0.12)
                                border.width: 1
                                border.color: Theme.alpha(Theme.lime, 0.4)
                                Label {
                                    id: chipLabel
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, connectColumn.width - 16)
                                    wrapMode: Text.Wrap
                                    text: modelData
                                    font.pixelSize: 12
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "velk-apps-nothing"
                        width: parent.width
                        visible: page.controller ? page.controller.chips.length === 0 : false
                        wrapMode: Text.Wrap
                        text: page.controller ? page.controller.nothingLine : ""
                        color: Theme.muted
                        font.pixelSize: 12
                    }
                    Button {
                        id: connectButton
                        objectName: "velk-apps-connect"
                        width: Math.min(implicitWidth, connectColumn.width)
                        highlighted: true
                        hudIcon: "link"
                        enabled: page.controller ? page.controller.connectEnabled : false
                        text: page.controller ? page.controller.connectText : ""
                        onClicked: page.controller.connectApps()
                        BusyIndicator {
                            objectName: "velk-apps-connecting"
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            visible: page.controller ? page.controller.connecting : false
                            running: visible
                        }
                    }
                }
            }

            // 2. Updates.
            Rectangle {
                id: updatesCard
                objectName: "velk-apps-updates-card"
                width: parent.width
                implicitHeight: updatesColumn.implicitHeight + 24
                radius: Theme.cardRadius
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.cardOutline

                Column {
                    id: updatesColumn
                    x: 12
                    y: 12
                    width: updatesCard.width - 24
                    spacing: 10
                    Item {
                        width: parent.width
                        height: 36
                        HudIcon {
                            id: updateIcon
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            height: 22
                            name: "system-update"
                            color: Theme.cyan
                        }
                        Label {
                            anchors.left: updateIcon.right
                            anchors.leftMargin: 8
                            anchors.right: checkAgain.left
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideNone
                            wrapMode: Text.Wrap
                            text: page.controller ? page.controller.updatesTitle : ""
                            font.pixelSize: Theme.bodyLarge.pixelSize
                            font.weight: Font.DemiBold
                        }
                        BusyIndicator {
                            objectName: "velk-apps-checking"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            visible: page.controller ? page.controller.checking : false
                            running: visible
                        }
                        ToolButton {
                            id: checkAgain
                            objectName: "velk-apps-check-again"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            visible: page.controller ? !page.controller.checking : false
                            text: page.controller ? page.controller.checkAgainText : "" // said by a screen reader
                            display: ToolButton.IconOnly
                            ToolTip.visible: hovered
                            ToolTip.text: page.controller ? page.controller.checkAgainText : ""
                            onClicked: page.controller.checkUpdates()
                            HudIcon {
                                anchors.centerIn: parent
                                width: 20
                                height: 20
                                name: "refresh"
                                color: Theme.onSurface
                            }
                        }
                    }
                    // This app's row.
                    Item {
                        id: selfRow
                        objectName: "velk-apps-self"
                        readonly property var row: page.controller ? page.controller.selfRow : ({})
                        width: parent.width
                        height: Math.max(selfEmoji.implicitHeight, selfTexts.implicitHeight, selfEnd.height)
                        Label {
                            id: selfEmoji
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 40) // an emoji's room, whatever the registry sends
                            elide: Text.ElideRight
                            text: selfRow.row.emoji || ""
                            font.pixelSize: 28
                        }
                        Column {
                            id: selfTexts
                            anchors.left: selfEmoji.right
                            anchors.leftMargin: 10
                            anchors.right: selfEnd.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: selfRow.row.label || ""
                                font.weight: Font.DemiBold
                            }
                            Label {
                                objectName: "velk-apps-self-status"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: selfRow.row.status || ""
                                color: Theme.muted
                                font.pixelSize: 12
                            }
                        }
                        Item {
                            id: selfEnd
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: selfRow.row.offer ? updateButton.width : 24
                            height: selfRow.row.offer ? updateButton.height : 24
                            HudIcon {
                                objectName: "velk-apps-self-current"
                                visible: !selfRow.row.offer
                                width: 24
                                height: 24
                                name: "check-circle"
                                color: Theme.mint
                            }
                            Button {
                                id: updateButton
                                objectName: "velk-apps-update"
                                visible: selfRow.row.offer === true
                                width: Math.min(implicitWidth, updatesColumn.width / 2)
                                highlighted: true
                                text: selfRow.row.updateText || ""
                                onClicked: page.controller.update()
                            }
                        }
                    }
                    Label {
                        objectName: "velk-apps-up-to-date"
                        width: parent.width
                        visible: page.controller ? page.controller.upToDateShown : false
                        wrapMode: Text.Wrap
                        text: page.controller ? page.controller.upToDateLine : ""
                        color: Theme.muted
                        font.pixelSize: 12
                    }
                }
            }

            // 3. The catalogue by section.
            Repeater {
                model: page.controller ? page.controller.sections : []
                Column {
                    id: section
                    required property var modelData
                    objectName: modelData.key
                    width: column.width
                    spacing: 8
                    VelkSectionHeader {
                        width: parent.width
                        emoji: section.modelData.emoji
                        title: section.modelData.title
                        blurb: section.modelData.blurb
                        count: section.modelData.count
                    }
                    Repeater {
                        model: section.modelData.apps
                        Rectangle {
                            id: tile
                            required property var modelData
                            objectName: modelData.key
                            width: section.width
                            implicitHeight: Math.max(tileEmoji.implicitHeight, tileTexts.implicitHeight) + 20
                            height: implicitHeight
                            radius: Theme.cardRadius
                            color: tileArea.containsMouse ? Theme.alpha(Theme.cyan, 0.08) : Theme.cardColor
                            border.width: 1
                            border.color: Theme.cardOutline
                            // One button to a screen reader: the app's name, then what it is for.
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.name
                            Accessible.description: modelData.about
                            Accessible.onPressAction: page.controller.openApp(tile.modelData.id)
                            Label {
                                id: tileEmoji
                                Accessible.ignored: true // a picture
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, 40) // an emoji's room, whatever the registry sends
                                elide: Text.ElideRight
                                text: tile.modelData.emoji
                                font.pixelSize: 28
                            }
                            Column {
                                id: tileTexts
                                anchors.left: tileEmoji.right
                                anchors.leftMargin: 10
                                anchors.right: openIcon.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                Label {
                                    Accessible.ignored: true // the tile says it
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: tile.modelData.name
                                    font.weight: Font.Bold
                                }
                                Label {
                                    Accessible.ignored: true
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: tile.modelData.about
                                    color: Theme.muted
                                    font.pixelSize: 12
                                }
                            }
                            HudIcon {
                                id: openIcon
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                name: "open-in-new"
                                color: Theme.muted
                            }
                            MouseArea {
                                id: tileArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.controller.openApp(tile.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
