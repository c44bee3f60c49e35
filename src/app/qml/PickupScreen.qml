// The page of one return pickup, pushed over the home shell by the jobs tab: the customer and
// address, why the goods come back, the send-code row, the items to collect and the order they
// came with; "Collected — enter code" at the bottom. Pulling the list down fetches it again.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: page
    objectName: "pickup-screen"
    property var app
    property var controller
    property int request
    property bool pulled: false
    // F5, Ctrl+R and the wheel fetch again as pulling the list down does.
    function refresh() {
        if (!page.controller)
            return
        page.pulled = true
        page.controller.load()
    }

    Component.onCompleted: if (controller) controller.request = request

    Connections {
        target: page.controller
        function onLoadingChanged() { if (!page.controller.loading) page.pulled = false }
    }

    OrderPageBar {
        id: bar
        width: parent.width
        key: "pickup"
        title: page.controller ? page.controller.title : ""
        onBack: page.app.navigator.close(page.request)
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: page.controller && !page.controller.hasRecord
        BusyIndicator {
            anchors.centerIn: parent
            visible: page.controller && page.controller.errorText === ""
            running: visible
        }
        Label {
            objectName: "pickup-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            visible: page.controller && page.controller.errorText !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.controller ? page.controller.errorText : ""
            color: Theme.muted
        }
    }

    PullIndicator {
        objectName: "pickup-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        active: page.pulled
    }

    Flickable {
        id: list
        objectName: "pickup-list"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: done.visible ? done.top : parent.bottom
        visible: page.controller && page.controller.hasRecord
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        // Always draggable, also while the content is no taller than the list: pulling is how a
        // partner fetches again.
        flickableDirection: Flickable.VerticalFlick
        clip: true
        onDragEnded: if (contentY < -64) page.refresh()
        WheelPull { target: list; onPulled: page.refresh() }

        Column {
            id: column
            width: Math.min(list.width - 32, 760)
            x: (list.width - width) / 2
            y: 16
            spacing: 10

            OrderHeader {
                objectName: "pickup-header"
                width: parent.width
                key: "pickup"
                controller: page.controller
                title: page.controller ? page.controller.name : ""
            }

            JobsCard {
                objectName: "pickup-return"
                width: parent.width
                tint: Theme.amber
                icon: "return"
                iconColor: Theme.amber
                title: page.controller ? page.controller.returnTitle : ""
                subtitle: page.controller ? page.controller.reasonText : ""
            }

            JobsCard {
                objectName: "pickup-send-code"
                width: parent.width
                opacity: page.controller && page.controller.busy ? 0.6 : 1
                clickable: true
                icon: "sms"
                iconColor: Theme.cyan
                title: page.controller ? page.controller.sendCodeTitle : ""
                subtitle: page.controller ? page.controller.sendCodeSubtitle : ""
                onClicked: page.controller.sendCode()
                trailing: Item {
                    implicitWidth: 22
                    implicitHeight: 22
                    DelayedSpinner {
                        id: sendWait
                        anchors.fill: parent
                        active: page.controller !== null && page.controller !== undefined && page.controller.busy
                        color: Theme.cyan
                    }
                    HudIcon {
                        anchors.fill: parent
                        visible: !sendWait.visible
                        name: "send"
                        color: Theme.cyan
                    }
                }
            }

            Label {
                objectName: "pickup-items-head"
                topPadding: 6
                width: parent.width
                text: page.controller ? page.controller.itemsHead : ""
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: 800
                elide: Text.ElideRight
            }

            OrderItems {
                objectName: "pickup-items"
                width: parent.width
                items: page.controller ? page.controller.items : []
            }

            Label {
                objectName: "pickup-from-order"
                width: parent.width
                wrapMode: Text.Wrap
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: page.controller ? page.controller.fromOrder : ""
                color: Theme.muted
                font: Theme.bodySmall
            }
        }
    }

    // Notices float above the button.
    readonly property real noticeInset: done.height

    // Whenever the record is known: one full-width button.
    Rectangle {
        id: done
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? doneButton.height + 24 : 0
        visible: page.controller && page.controller.hasRecord
        color: Theme.barBackground
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.topBarBorder
        }
        OrderActionButton {
            id: doneButton
            objectName: "pickup-done"
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            accent: Theme.mint
            solid: true
            hudIcon: "check"
            text: page.controller ? page.controller.doneText : ""
            enabled: page.controller && !page.controller.busy
            onClicked: page.controller.collected()
        }
    }
}
