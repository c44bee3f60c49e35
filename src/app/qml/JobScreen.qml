// The page of one delivery, pushed over the home shell by the jobs tab: the customer and address,
// the cash to collect, a proof waiting on this phone, the order's codes for the store, the
// send-code row, the items and the notes; while out for delivery, "Couldn’t deliver" and
// "Delivered — enter code" at the bottom. Pulling the list down fetches the job again.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: page
    objectName: "job-screen"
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
        key: "job"
        title: page.controller ? page.controller.title : ""
        onBack: page.app.navigator.close(page.request)
    }

    // No record yet: the service's refusal, or a spinner while it is fetched.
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
            objectName: "job-error"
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
        objectName: "job-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 8
        active: page.pulled
    }

    Flickable {
        id: list
        objectName: "job-list"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: actions.visible ? actions.top : parent.bottom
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
                objectName: "job-header"
                width: parent.width
                key: "job"
                controller: page.controller
                title: page.controller ? page.controller.name : ""
            }

            // Cash to collect, or nothing to collect.
            Rectangle {
                objectName: "job-cash"
                readonly property color tint: page.controller && page.controller.cod ? Theme.amber : Theme.mint
                width: parent.width
                implicitHeight: cashText.implicitHeight + 32
                radius: Theme.cardRadius
                color: Theme.over(Theme.alpha(tint, 0.12), Theme.surface)
                border.width: 1
                border.color: Theme.alpha(tint, 0.4)
                HudIcon {
                    id: cashIcon
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    name: page.controller && page.controller.cod ? "cash" : "check-circle"
                    color: parent.tint
                }
                Label {
                    id: cashText
                    anchors.left: cashIcon.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: page.controller ? page.controller.cashText : ""
                    font.pixelSize: 17
                    font.weight: 800
                }
            }

            JobsCard {
                objectName: "job-proof"
                readonly property bool refused: page.controller && page.controller.proofState === "refused"
                width: parent.width
                visible: page.controller && page.controller.proofState !== ""
                tint: refused ? Theme.red : Theme.cyan
                icon: refused ? "error" : "cloud-upload"
                iconColor: tint
                title: page.controller ? page.controller.proofTitle : ""
                subtitle: page.controller ? page.controller.proofSubtitle : ""
                trailing: Button {
                    objectName: "job-redo"
                    flat: true
                    visible: page.controller && page.controller.proofState === "refused"
                    text: page.controller ? page.controller.redoText : ""
                    onClicked: page.controller.redo()
                }
            }

            Repeater {
                model: page.controller ? page.controller.codes : []
                JobsCard {
                    required property var modelData
                    objectName: "job-" + modelData.key
                    width: column.width
                    icon: modelData.icon
                    iconColor: Theme.cyan
                    title: modelData.title
                    trailing: CodeText {
                        text: modelData.code
                    }
                }
            }

            JobsCard {
                objectName: "job-collect"
                width: parent.width
                visible: page.controller && page.controller.showCollect
                icon: "shop"
                iconColor: Theme.amber
                title: page.controller ? page.controller.collectTitle : ""
                subtitle: page.controller ? page.controller.collectSubtitle : ""
            }

            JobsCard {
                objectName: "job-send-code"
                width: parent.width
                visible: page.controller && page.controller.showSendCode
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
                objectName: "job-items-head"
                topPadding: 6
                width: parent.width
                text: page.controller ? page.controller.itemsHead : ""
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: 800
                elide: Text.ElideRight
            }

            OrderItems {
                objectName: "job-items"
                width: parent.width
                items: page.controller ? page.controller.items : []
            }

            JobsCard {
                objectName: "job-notes"
                width: parent.width
                visible: page.controller && page.controller.notes !== ""
                icon: "note"
                iconColor: Theme.muted
                title: page.controller ? page.controller.notes : ""
                titleWeight: 400
            }
        }
    }

    // Notices float above the actions.
    readonly property real noticeInset: actions.height

    // The two final actions, the second twice as wide as the first.
    Rectangle {
        id: actions
        objectName: "job-actions"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? buttons.height + 24 : 0
        visible: page.controller && page.controller.hasRecord && page.controller.showActions
        color: Theme.barBackground
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.topBarBorder
        }
        Row {
            id: buttons
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            // Both as tall as the taller one, when a label takes two lines.
            readonly property real buttonHeight: Math.max(failButton.implicitHeight, deliverButton.implicitHeight)
            OrderActionButton {
                id: failButton
                objectName: "job-fail"
                width: (buttons.width - buttons.spacing) / 3
                height: buttons.buttonHeight
                accent: Theme.red
                hudIcon: "warning"
                text: page.controller ? page.controller.failText : ""
                enabled: page.controller && !page.controller.busy
                onClicked: page.controller.fail()
            }
            OrderActionButton {
                id: deliverButton
                objectName: "job-deliver"
                width: (buttons.width - buttons.spacing) * 2 / 3
                height: buttons.buttonHeight
                accent: Theme.mint
                solid: true
                hudIcon: "check"
                text: page.controller ? page.controller.deliverText : ""
                enabled: page.controller && !page.controller.busy
                onClicked: page.controller.deliver()
            }
        }
    }
}
