// The money tab: the cash to hand back, a gig partner's earnings and the security deposit.
// Fetched when built and when the list is pulled down; every text and decision comes from the
// MoneyController.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: screen
    objectName: "money-screen"
    required property DeliveryApp app

    MoneyController {
        id: controller
        app: screen.app
        Component.onCompleted: load()
    }
    // Selected again after the jobs changed: the figures are fetched anew.
    onVisibleChanged: if (visible) controller.shown()

    // F5, Ctrl+R and the wheel fetch again as pulling the list down does.
    function refresh() { controller.load() }

    PullIndicator {
        objectName: "money-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        active: controller.loading && controller.hasData
    }

    // Until the first answer: the error text, or a spinner while it loads.
    Item {
        anchors.fill: parent
        visible: !controller.hasData
        BusyIndicator {
            anchors.centerIn: parent
            visible: controller.errorText === ""
            running: visible
        }
        Label {
            objectName: "money-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            visible: controller.errorText !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: controller.errorText
            color: Theme.muted
        }
    }

    Flickable {
        id: list
        objectName: "money-list"
        anchors.fill: parent
        contentWidth: width
        contentHeight: controller.hasData ? column.implicitHeight + 24 : 0
        boundsBehavior: Flickable.DragOverBounds
        // Always draggable, also while the content is no taller than the list: pulling is how a
        // partner fetches again.
        flickableDirection: Flickable.VerticalFlick
        clip: true
        // Pulling down past the top fetches again.
        onDragEnded: if (contentY < -64) screen.refresh()
        WheelPull { target: list; onPulled: screen.refresh() }

        Column {
            id: column
            visible: controller.hasData
            width: Math.min(list.width - 24, 720)
            x: (list.width - width) / 2
            y: 12
            spacing: 12

            SectionCard {
                objectName: "money-cash-card"
                width: parent.width
                title: controller.cashTitle
                icon: "cash"
                Label {
                    objectName: "money-cash"
                    text: controller.cashAmount
                    font.family: Theme.headlineMedium.family
                    font.pixelSize: Theme.headlineMedium.pixelSize
                    font.weight: Font.Black
                    color: controller.cashHeld ? Theme.amber : Theme.onSurface
                }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: controller.cashNote
                    color: Theme.muted
                }
                Repeater {
                    model: controller.cashRows
                    MoneyRow {
                        required property var modelData
                        title: modelData.title
                        sub: modelData.sub
                        amount: modelData.amount
                    }
                }
                Label {
                    width: parent.width
                    visible: controller.cashHint !== ""
                    wrapMode: Text.Wrap
                    text: controller.cashHint
                    font: Theme.bodySmall
                    color: Theme.muted
                }
            }

            ResponsiveGrid {
                objectName: "money-stats"
                visible: controller.showEarnings
                width: parent.width
                minCellWidth: 200
                gap: 12
                // Hidden itself so the grid does not give it a cell; its cards are the grid's.
                Repeater {
                    visible: false
                    model: controller.stats
                    StatCard {
                        required property var modelData
                        label: modelData.label
                        value: modelData.value
                        icon: modelData.icon
                        tint: modelData.tint === "amber" ? Theme.amber : modelData.tint === "mint" ? Theme.mint : Theme.lime
                    }
                }
            }

            SectionCard {
                objectName: "money-earnings"
                visible: controller.showEarnings
                width: parent.width
                title: controller.earningsTitle
                icon: "wallet"
                Label {
                    visible: controller.earningsEmpty !== ""
                    text: controller.earningsEmpty
                    color: Theme.muted
                }
                Repeater {
                    model: controller.earningsRows
                    MoneyRow {
                        required property var modelData
                        title: modelData.title
                        sub: modelData.sub
                        amount: modelData.amount
                        amountWeight: Font.ExtraBold
                        state: modelData.state
                        stateColor: modelData.paid ? Theme.mint : Theme.amber
                    }
                }
            }

            SectionCard {
                objectName: "money-deposit"
                visible: controller.showDeposit
                width: parent.width
                title: controller.depositTitle
                icon: "shield"
                Label {
                    objectName: "money-deposit-state"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: controller.depositState
                    font: Theme.bodyLarge
                }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: controller.depositNote
                    font: Theme.bodySmall
                    color: Theme.muted
                }
                Button {
                    objectName: "money-pay"
                    visible: controller.showPay
                    flat: true
                    text: controller.payText
                    onClicked: controller.pay()
                }
            }
        }
    }
}
