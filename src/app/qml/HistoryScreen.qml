// The history page, pushed over the home shell: the partner's delivered orders, one card each,
// under its own title bar with a way back. Fetched each time it opens and on pull-down.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: page
    objectName: "history-screen"
    property var app
    property var controller
    property int request

    Component.onCompleted: if (controller) controller.load()

    ToolBar {
        id: bar
        width: parent.width
        ToolButton {
            id: back
            objectName: "history-back"
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            width: 44
            height: 44
            text: qsTr("Back") // said by a screen reader; the button shows its arrow
            display: ToolButton.IconOnly
            onClicked: page.app.navigator.close(page.request)
            HudIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "back"
                color: Theme.onSurface
            }
        }
        Label {
            objectName: "history-title"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            elide: Text.ElideRight
            text: page.controller ? page.controller.title : ""
            font: Theme.topBarTitle
        }
    }

    // F5, Ctrl+R and the wheel fetch again as pulling the list down does.
    function refresh() { if (page.controller) page.controller.load() }

    PullIndicator {
        objectName: "history-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        active: !!page.controller && page.controller.loading && page.controller.hasData
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: page.controller && !page.controller.hasData
        BusyIndicator {
            anchors.centerIn: parent
            visible: page.controller && page.controller.errorText === ""
            running: visible
        }
        Label {
            objectName: "history-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            visible: page.controller && page.controller.errorText !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.controller ? page.controller.errorText : ""
            color: Theme.muted
        }
    }

    Flickable {
        id: list
        objectName: "history-list"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        // Always draggable, also while the content is no taller than the list: pulling is how a
        // partner fetches again.
        flickableDirection: Flickable.VerticalFlick
        clip: true
        onDragEnded: if (contentY < -64) page.refresh()
        WheelPull { target: list; onPulled: page.refresh() }

        Column {
            id: column
            visible: page.controller && page.controller.hasData
            width: Math.min(list.width - 24, 720)
            x: (list.width - width) / 2
            y: 12
            spacing: 10

            EmptyState {
                objectName: "history-empty"
                visible: page.controller && page.controller.emptyText !== ""
                width: parent.width
                icon: "history"
                message: page.controller ? page.controller.emptyText : ""
            }

            Repeater {
                model: page.controller ? page.controller.rows : []
                HistoryCard {
                    required property var modelData
                    objectName: "history-" + modelData.key
                    width: column.width
                    title: modelData.title
                    facts: modelData.facts
                    amount: modelData.amount
                }
            }
        }
    }
}
