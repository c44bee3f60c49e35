// One card of the Me tab holding one row: an icon at the start, a title with an optional line
// under it, and an optional item at the end (the children). Taps go to `clicked` when the row
// is `tappable`; a screen reader then reads the row as one button named by its title and
// described by the line under it. A row whose texts name the item at its end (a switch,
// `textsInTrailing`) leaves them to it.
import QtQuick
import Hud
import Delivery

Rectangle {
    id: card
    property string icon
    property color iconColor: Theme.listRowIcon
    property string title
    property string subtitle
    property color titleColor: Theme.onSurface
    property bool tappable: false
    property bool textsInTrailing: false
    readonly property bool textsQuiet: tappable || textsInTrailing
    default property alias trailing: end.data
    signal clicked()

    implicitHeight: Math.max(56, Math.max(texts.implicitHeight, end.childrenRect.height) + 24)
    radius: Theme.cardRadius
    color: Theme.cardColor
    border.color: Theme.cardOutline
    border.width: 1

    MouseArea {
        anchors.fill: parent
        enabled: card.tappable
        cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.clicked()
    }
    activeFocusOnTab: tappable
    Accessible.ignored: !tappable
    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.description: card.subtitle
    Accessible.focusable: tappable
    Accessible.onPressAction: if (tappable) clicked()
    Keys.onSpacePressed: if (tappable) clicked()
    Keys.onReturnPressed: if (tappable) clicked()
    Keys.onEnterPressed: if (tappable) clicked()
    FocusRing { shown: card.activeFocus }
    HudIcon {
        id: lead
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: card.icon
        color: card.iconColor
    }
    Column {
        id: texts
        anchors.left: lead.right
        anchors.leftMargin: 16
        anchors.right: end.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        // An Indian script's line sits where a Latin one would, level with the icon.
        anchors.verticalCenterOffset: Theme.centreDrop(title.font, title.text)
        spacing: 2
        Label {
            id: title
            Accessible.ignored: card.textsQuiet
            width: parent.width
            text: card.title
            font: Theme.bodyLarge
            color: card.titleColor
            wrapMode: Text.Wrap
        }
        Label {
            Accessible.ignored: card.textsQuiet
            width: parent.width
            visible: card.subtitle !== ""
            text: card.subtitle
            font: Theme.bodySmall
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
