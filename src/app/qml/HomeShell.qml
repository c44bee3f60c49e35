// The home shell: the top bar with the proof-queue button and the help button, the three tabs
// kept alive together (only the selected one shown) and the bottom navigation. The
// HomeController does the work.
import QtQuick
import Hud
import Delivery

HudBackground {
    id: homeShell
    objectName: "home-shell"
    required property DeliveryApp app
    readonly property HomeController controller: controller

    HomeController {
        id: controller
        app: homeShell.app
    }

    // The periodic work starts right after the first frame is on screen (a root built without
    // a window never draws one, so it never starts there).
    Connections {
        id: firstFrame
        target: homeShell.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            controller.start()
        }
    }

    ToolBar {
        id: bar
        width: parent.width
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 10
            HudIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                name: "scooter"
                color: Theme.lime
            }
            Label {
                objectName: "home-title"
                anchors.verticalCenter: parent.verticalCenter
                width: bar.availableWidth - 44 - (queueButton.visible ? queueButton.width + 8 : 0)
                       - actions.width - 8
                elide: Text.ElideRight
                text: controller.title
                font: Theme.topBarTitle
            }
        }
        ToolButton {
            id: queueButton
            objectName: "pods-badge"
            visible: controller.showQueue
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 44
            ToolTip.visible: hovered
            ToolTip.text: controller.queueTip
            text: controller.queueTip
            Accessible.description: controller.queueAbout
            onClicked: controller.sendQueue()
            contentItem: Item {
                HudIcon {
                    objectName: "pods-icon"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: controller.queueIcon
                    color: Theme.onSurface
                    RotationAnimator on rotation {
                        running: controller.queueIcon === "sync"
                        from: 0; to: 360; duration: 1200
                        loops: Animation.Infinite
                    }
                }
                Rectangle {
                    objectName: "pods-count"
                    property alias text: count.text
                    x: parent.width / 2 + 2
                    y: 0
                    height: 18
                    width: Math.max(18, count.implicitWidth + 8)
                    radius: 9
                    color: controller.queueBadgeColor
                    Label {
                        id: count
                        Accessible.ignored: true // said with the button
                        anchors.centerIn: parent
                        text: controller.queueCount
                        color: "#04070D"
                        font.pixelSize: 11
                        font.weight: 800
                    }
                }
            }
        }
        // The family of apps' buttons at the end of the bar.
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            VelkAppsButton {
                app: homeShell.app
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: tabs.top
        anchors.bottomMargin: homeShell.noticeRoom
        anchors.left: parent.left
        anchors.right: parent.right
        JobsScreen {
            id: jobsTab
            anchors.fill: parent
            visible: controller.tab === 0
            app: homeShell.app
            home: controller
        }
        MoneyScreen {
            id: moneyTab
            objectName: "money-tab"
            anchors.fill: parent
            visible: controller.tab === 1
            app: homeShell.app
        }
        MeScreen {
            objectName: "me-tab"
            anchors.fill: parent
            visible: controller.tab === 2
            app: homeShell.app
        }
    }

    // F5 and Ctrl+R refresh the tab that is shown, as pulling its list down does.
    function refresh() {
        const tab = [jobsTab, moneyTab, null][controller.tab]
        if (tab)
            tab.refresh()
    }

    // Notices float above the tabs; the tab shown ends above them while one shows, so no
    // notice lies over a card's button (the next job's Accept, say).
    readonly property real noticeInset: tabs.height
    property real noticeRoom: 0

    TabBar {
        id: tabs
        position: TabBar.Footer
        anchors.bottom: parent.bottom
        width: parent.width
        currentIndex: controller.tab
        onCurrentIndexChanged: controller.tab = currentIndex
        HomeTabButton {
            objectName: "tab-jobs"
            text: controller.jobsText
            Accessible.description: controller.jobsAbout
            hudIcon: "route"
            badge: controller.runsCount > 0 ? String(controller.runsCount) : ""
        }
        HomeTabButton {
            objectName: "tab-money"
            text: controller.moneyText
            Accessible.description: controller.moneyAbout
            hudIcon: "payments"
            dot: controller.cashDot
        }
        HomeTabButton {
            objectName: "tab-me"
            text: controller.meText
            hudIcon: "person"
        }
    }
}
