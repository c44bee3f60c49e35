// One help topic as a card that opens and closes: its icon, its title and a two-line summary;
// opened, the purpose and the steps (numbered), how it works and tips (bulleted). Whether it is
// open comes from the controller (`topic.expanded`); a tap on the head asks for the other state.
// A screen reader reads the head as one button, title and summary, pressed while the topic is
// open (the toolkit's accessible states for QML have no "expanded" of their own).
import QtQuick
import Hud
import Delivery

Rectangle {
    id: card
    property var topic: ({})
    readonly property bool expanded: topic.expanded === true
    signal toggled(bool open)

    implicitHeight: head.height + (expanded ? body.implicitHeight : 0)
    height: implicitHeight
    radius: Theme.cardRadius
    color: Theme.cardColor
    border.width: 1
    border.color: expanded ? Theme.alpha(Theme.primary, 0.45) : Theme.cardOutline

    Item {
        id: head
        objectName: card.objectName + "-head"
        width: parent.width
        height: Math.max(icon.implicitHeight, texts.implicitHeight) + 24

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.toggled(!card.expanded)
        }
        // The head is a stop of Tab; Space or Enter opens and closes the card.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: card.topic.title || ""
        Accessible.description: card.topic.summary || ""
        Accessible.checkable: true
        Accessible.checked: card.expanded
        Accessible.onPressAction: card.toggled(!card.expanded)
        Accessible.onToggleAction: card.toggled(!card.expanded)
        Keys.onSpacePressed: card.toggled(!card.expanded)
        Keys.onReturnPressed: card.toggled(!card.expanded)
        Keys.onEnterPressed: card.toggled(!card.expanded)
        FocusRing { shown: head.activeFocus; radius: Theme.cardRadius }
        Label {
            id: icon
            Accessible.ignored: true // a picture
            x: 16
            y: 12
            // An emoji; whatever else the service sends keeps to an emoji's room.
            width: Math.min(implicitWidth, 32)
            elide: Text.ElideRight
            text: card.topic.icon || ""
            font.pixelSize: 22
        }
        Column {
            id: texts
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            y: 12
            spacing: 2
            Label {
                Accessible.ignored: true // the head says it
                width: parent.width
                wrapMode: Text.Wrap
                text: card.topic.title || ""
                font.pixelSize: Theme.bodyLarge.pixelSize
                font.weight: Font.DemiBold
            }
            Label {
                Accessible.ignored: true // the head says it, whole
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: card.topic.summary || ""
                font: Theme.bodyMedium
                color: Theme.muted
            }
        }
        HudIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            name: "chevron-down"
            color: Theme.muted
            rotation: card.expanded ? 180 : 0
        }
    }

    Column {
        id: body
        objectName: card.objectName + "-body"
        visible: card.expanded
        x: 16
        y: head.height
        width: card.width - 32
        bottomPadding: 14

        Label {
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: card.topic.purpose || ""
            font: Theme.bodyMedium
        }
        Repeater {
            model: card.topic.lists || []
            Column {
                required property var modelData
                width: body.width
                topPadding: 8
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: modelData.heading
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.weight: Font.Bold
                }
                Repeater {
                    model: modelData.lines
                    Label {
                        required property string modelData
                        width: body.width
                        topPadding: 3
                        wrapMode: Text.Wrap
                        text: modelData
                        font: Theme.bodyMedium
                        color: Theme.muted
                    }
                }
            }
        }
    }
}
