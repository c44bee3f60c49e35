// The help centre, pushed over the home shell by the help button: the question card with its
// answers, the offline line, the search box, one card per topic and the way to support and to
// the full help centre on the web. The controller (VelkHelpController) holds everything shown.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: page
    objectName: "velk-help-page"
    property var app
    property var controller
    property int request

    Component.onCompleted: if (controller) controller.load()

    OrderPageBar {
        id: bar
        width: parent.width
        key: "velk-help"
        title: page.controller ? page.controller.title : ""
        onBack: page.app.navigator.close(page.request)
    }

    Flickable {
        id: list
        objectName: "velk-help-list"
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

            // 1. The question card: the box and its button, then every answer, newest first.
            Rectangle {
                id: askCard
                width: parent.width
                implicitHeight: askColumn.implicitHeight + 24
                radius: Theme.cardRadius
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.cardOutline

                Column {
                    id: askColumn
                    x: 12
                    y: 12
                    width: askCard.width - 24

                    Item {
                        width: parent.width
                        height: Math.max(askBox.implicitHeight, askButton.implicitHeight)
                        VelkHelpField {
                            id: askBox
                            objectName: "velk-help-ask"
                            anchors.left: parent.left
                            anchors.right: askButton.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            hint: page.controller ? page.controller.askHint : ""
                            text: page.controller ? page.controller.question : ""
                            EnterKey.type: Qt.EnterKeySend
                            onTextEdited: page.controller.question = text
                            onAccepted: page.controller.sendQuestion()
                        }
                        Button {
                            id: askButton
                            objectName: "velk-help-ask-button"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            // Never more than half the row, so the box keeps room to type in.
                            width: Math.min(implicitWidth, parent.width / 2)
                            highlighted: true
                            enabled: page.controller ? !page.controller.busy : false
                            text: page.controller ? page.controller.askText : ""
                            // While a question is under way a small progress circle takes the
                            // label's place; the button keeps its size.
                            busy: busyCircle.visible
                            contentItem.visible: !busyCircle.visible
                            onClicked: page.controller.sendQuestion()
                            BusyIndicator {
                                id: busyCircle
                                objectName: "velk-help-asking"
                                Accessible.ignored: true // the button says it waits
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                visible: page.controller ? page.controller.busy : false
                                running: visible
                            }
                        }
                    }

                    Repeater {
                        model: page.controller ? page.controller.entries : []
                        Column {
                            required property var modelData
                            objectName: modelData.key
                            width: askColumn.width
                            topPadding: 10
                            spacing: 4
                            Label {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: modelData.question
                                font.pixelSize: Theme.bodyLarge.pixelSize
                                font.weight: Font.DemiBold
                            }
                            Label {
                                objectName: modelData.key + "-answer"
                                width: parent.width
                                visible: modelData.answered
                                wrapMode: Text.Wrap
                                text: modelData.answer
                                font: Theme.bodyMedium
                                color: Theme.muted
                            }
                            Flow {
                                width: parent.width
                                spacing: 6
                                visible: modelData.sources.length > 0
                                Repeater {
                                    model: modelData.sources
                                    VelkHelpChip {
                                        required property var modelData
                                        objectName: modelData.key
                                        maxWidth: askColumn.width
                                        text: modelData.label
                                        onClicked: page.controller.openSource(modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // 2. The help shown is the saved help: the last refresh found no service.
            Label {
                objectName: "velk-help-offline"
                width: parent.width
                visible: page.controller ? page.controller.offline : false
                topPadding: 6
                bottomPadding: 6
                wrapMode: Text.Wrap
                text: page.controller ? page.controller.offlineText : ""
                color: Theme.error
                font.pixelSize: 12
            }

            // 3. The search box: every change filters the topics at once.
            Item {
                width: parent.width
                height: search.implicitHeight + 16
                VelkHelpField {
                    id: search
                    objectName: "velk-help-search"
                    y: 8
                    width: parent.width
                    icon: "search"
                    hint: page.controller ? page.controller.searchHint : ""
                    text: page.controller ? page.controller.query : ""
                    onTextEdited: page.controller.query = text
                }
            }

            // 4. One card per topic, the open one first.
            Repeater {
                model: page.controller ? page.controller.topics : []
                Item {
                    required property var modelData
                    width: column.width
                    height: card.height + 8
                    VelkHelpTopic {
                        id: card
                        objectName: modelData.key
                        y: 4
                        width: parent.width
                        topic: modelData
                        onToggled: (open) => page.controller.setExpanded(modelData.key, open)
                    }
                }
            }

            // 5. Support and the full help centre.
            Item { width: 1; height: 12 }
            Flow {
                width: parent.width
                spacing: 8
                Button {
                    objectName: "velk-help-contact"
                    width: Math.min(implicitWidth, column.width)
                    text: page.controller ? page.controller.contactText : ""
                    onClicked: page.controller.contact()
                }
                Button {
                    objectName: "velk-help-center"
                    width: Math.min(implicitWidth, column.width)
                    flat: true
                    text: page.controller ? page.controller.helpCenterText : ""
                    onClicked: page.controller.openHelpCenter()
                }
            }
        }
    }
}
