// The jobs tab: one scrolling list of the blocks the JobsController computes (banner, online
// switch, cash, codes, runs, orders to collect, return pickups, open jobs, empty or loading).
// Rows are delegates of a list view, so only the rows on screen are made. Pulling the list down
// refreshes, and the indicator stays until the refresh has ended.
import QtQuick
import Hud
import Delivery

Item {
    id: screen
    objectName: "jobs-screen"
    required property DeliveryApp app
    property HomeController home

    // F5, Ctrl+R and the wheel fetch again as pulling the list down does.
    function refresh() { controller.pull() }

    JobsController {
        id: controller
        app: screen.app
        shell: screen.home
    }

    PullIndicator {
        objectName: "jobs-pull"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        active: controller.refreshing
    }

    ListView {
        id: list
        objectName: "jobs-list"
        anchors.fill: parent
        clip: true
        spacing: 10
        topMargin: 16
        bottomMargin: 24
        model: controller.rows
        // No delegate reuse: a pooled row would get another kind's fields before its Loader
        // switches to that kind's card.
        readonly property real rowWidth: Math.min(width - 32, 760)
        onDragEnded: if (verticalOvershoot < -64) controller.pull()
        WheelPull { target: list; onPulled: screen.refresh() }
        ReadingOrder { list: list }

        delegate: Loader {
            id: holder
            required property string kind
            required property string key
            required property var fields
            x: (list.width - width) / 2
            width: list.rowWidth
            sourceComponent: ({
                offline: offlineRow, online: onlineRow, cash: cashRow, head: headRow, code: codeRow,
                run: runRow, wait: waitRow, pickup: pickupRow, job: jobRow, empty: emptyRow, loading: loadingRow
            })[kind]

            Component {
                id: offlineRow
                JobsCard {
                    objectName: "offline-banner"
                    tint: Theme.amber
                    icon: "cloud-off"
                    iconColor: Theme.amber
                    title: holder.fields.text
                    alert: true
                }
            }
            Component {
                id: onlineRow
                JobsCard {
                    objectName: "online-card"
                    icon: "power"
                    iconColor: holder.fields.on ? Theme.mint : Theme.muted
                    title: holder.fields.title
                    subtitle: holder.fields.subtitle
                    textsInTrailing: true
                    trailing: Switch {
                        objectName: "online-switch"
                        // Said by a screen reader: the card's title and subtitle.
                        text: holder.fields.title
                        display: Switch.IconOnly
                        Accessible.description: holder.fields.subtitle
                        checked: holder.fields.on
                        enabled: holder.fields.enabled
                        onToggled: {
                            controller.setOnline(checked)
                            // The switch shows what the session says, not what was pressed.
                            checked = Qt.binding(() => holder.fields.on)
                        }
                    }
                }
            }
            Component {
                id: cashRow
                JobsCard {
                    objectName: "cash-banner"
                    tint: Theme.amber
                    icon: "cash"
                    iconColor: Theme.amber
                    title: holder.fields.title
                    titleWeight: 800
                    subtitle: holder.fields.subtitle
                }
            }
            Component {
                id: headRow
                Label {
                    objectName: holder.key
                    topPadding: 6
                    text: holder.fields.text
                    font.pixelSize: Theme.titleSmall.pixelSize
                    font.weight: 800
                    elide: Text.ElideRight
                }
            }
            Component {
                id: codeRow
                JobsCard {
                    objectName: holder.key
                    icon: holder.fields.icon
                    iconColor: Theme.cyan
                    title: holder.fields.title
                    subtitle: holder.fields.subtitle
                    trailing: CodeText {
                        objectName: holder.key + "-value"
                        text: holder.fields.code
                    }
                }
            }
            Component {
                id: runRow
                JobsCard {
                    objectName: holder.key
                    icon: "lorry"
                    iconColor: Theme.lime
                    title: holder.fields.title
                    titleLines: 1
                    subtitle: holder.fields.subtitle
                    subtitleLines: 2
                    chevron: holder.fields.id !== undefined
                    chips: holder.fields.chips
                    spoken: holder.fields.spoken
                    spokenMore: holder.fields.spokenMore
                    onClicked: if (holder.fields.id !== undefined) controller.open(holder.fields.id)
                }
            }
            Component {
                id: waitRow
                JobsCard {
                    objectName: holder.key
                    icon: "shop"
                    iconColor: Theme.amber
                    title: holder.fields.title
                    subtitle: holder.fields.subtitle
                    chevron: holder.fields.id !== undefined
                    spoken: holder.fields.spoken
                    spokenMore: holder.fields.spokenMore
                    onClicked: if (holder.fields.id !== undefined) controller.open(holder.fields.id)
                    trailing: Label {
                        visible: text !== ""
                        text: holder.fields.fee
                        font.weight: 800
                    }
                }
            }
            Component {
                id: pickupRow
                JobsCard {
                    objectName: holder.key
                    icon: "return"
                    iconColor: Theme.amber
                    title: holder.fields.title
                    titleLines: 1
                    subtitle: holder.fields.subtitle
                    subtitleLines: 3
                    chevron: holder.fields.id !== undefined
                    spoken: holder.fields.spoken
                    spokenMore: holder.fields.spokenMore
                    onClicked: if (holder.fields.id !== undefined) controller.openPickup(holder.fields.id)
                }
            }
            Component {
                id: jobRow
                JobsCard {
                    objectName: holder.key
                    title: holder.fields.title
                    titleWeight: 800
                    subtitle: holder.fields.facts
                    trailing: Column {
                        spacing: 6
                        Label {
                            anchors.right: parent.right
                            text: holder.fields.fee
                            color: Theme.mint
                            font.pixelSize: 18
                            font.weight: 900
                        }
                        Button {
                            objectName: "accept-" + holder.fields.id
                            anchors.right: parent.right
                            highlighted: true
                            text: controller.acceptText
                            subject: holder.fields.spoken
                            enabled: !holder.fields.accepting
                            busy: holder.fields.accepting === true
                            onClicked: controller.accept(holder.fields.id)
                        }
                    }
                }
            }
            Component {
                id: emptyRow
                EmptyState {
                    objectName: "jobs-empty"
                    icon: "scooter"
                    message: holder.fields.text
                }
            }
            Component {
                id: loadingRow
                Item {
                    objectName: "jobs-loading"
                    implicitHeight: 96
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: true
                    }
                }
            }
        }
    }
}
