// One card of the jobs tab: a leading icon, a title, a subtitle, an optional row of labels that
// wraps, and at the right a chevron or an element of the row's own (a switch, a code, a fee).
// A tinted card (banners) is filled with its colour at 12 %.
// A screen reader reads a card that opens a page as one button (`spoken`, then `spokenMore`),
// a banner that tells of a change (`alert`) as an alert it announces when it appears, and any
// other card as its texts; a card whose texts name its trailing element (the online switch,
// `textsInTrailing`) leaves them to it.
import QtQuick
import Hud
import Delivery

Rectangle {
    id: card
    property string icon
    property color iconColor: Theme.primary
    property color tint: "transparent"
    property string title
    property int titleWeight: 700
    property int titleLines: 0 // 0: wraps freely
    property string subtitle
    property int subtitleLines: 0
    property bool chevron: false
    property var chips: []
    property Item trailing
    property string spoken: title
    property string spokenMore: subtitle
    property bool alert: false
    property bool textsInTrailing: false
    signal clicked()

    readonly property bool tinted: tint.a > 0
    implicitHeight: Math.max(column.implicitHeight, trailingBox.implicitHeight) + 28
    radius: Theme.cardRadius
    color: tinted ? Theme.over(Theme.alpha(tint, 0.12), Theme.surface) : Theme.cardColor
    border.width: 1
    border.color: tinted ? Theme.alpha(tint, 0.4) : Theme.cardOutline

    property bool clickable: chevron
    readonly property bool readAsOne: clickable || alert
    readonly property bool textsQuiet: readAsOne || textsInTrailing
    function holdTrailing() {
        if (!trailing)
            return
        trailing.parent = trailingHolder
        // What a card read as one shows at its right is part of what it says.
        if (readAsOne)
            trailing.Accessible.ignored = true
    }
    onTrailingChanged: holdTrailing()
    Component.onCompleted: holdTrailing()

    Accessible.ignored: !readAsOne
    Accessible.role: clickable ? Accessible.Button : Accessible.AlertMessage
    Accessible.name: clickable ? spoken : title
    Accessible.description: clickable ? spokenMore : subtitle
    Accessible.focusable: clickable
    Accessible.onPressAction: if (clickable) clicked()

    MouseArea {
        anchors.fill: parent
        enabled: card.clickable
        cursorShape: card.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.clicked()
    }
    // A card that opens something is a stop of Tab, opened with Space or Enter.
    activeFocusOnTab: clickable
    Keys.onSpacePressed: if (clickable) clicked()
    Keys.onReturnPressed: if (clickable) clicked()
    Keys.onEnterPressed: if (clickable) clicked()
    FocusRing { shown: card.activeFocus }

    HudIcon {
        id: leading
        visible: card.icon !== ""
        x: 16
        y: 16
        width: visible ? 24 : 0
        height: 24
        name: card.icon
        color: card.iconColor
    }

    // The texts one under the other, 4 apart. A list view places a card as tall as it is when
    // made; a positioner (Column, Flow) takes a new width's layout only later in the frame, and
    // a list filling in cards above what it shows (scrolling up) then let such a card go and
    // made it again, for ever. So the texts are placed by bindings, which follow at once, and
    // the chips' row is laid out at once whenever its width or a chip's changes.
    Item {
        id: column
        anchors.left: leading.right
        anchors.leftMargin: card.icon !== "" ? 14 : 16
        anchors.right: trailingBox.left
        anchors.rightMargin: 12
        y: 14
        readonly property real spacing: 4
        readonly property bool hasSubtitle: card.subtitle !== ""
        readonly property bool hasChips: card.chips.length > 0
        readonly property Item last: hasChips ? chipRow : hasSubtitle ? subtitleLabel : titleLabel
        implicitHeight: last.y + last.height
        Label {
            id: titleLabel
            width: parent.width
            Accessible.ignored: card.textsQuiet
            // An Indian script's line sits as high as a Latin one would, level with the icon.
            topPadding: Theme.baselineDrop(font, text)
            text: card.title
            font.pixelSize: Theme.bodyLarge.pixelSize
            font.weight: card.titleWeight
            wrapMode: card.titleLines === 1 ? Text.NoWrap : Text.Wrap
            elide: card.titleLines === 1 ? Text.ElideRight : Text.ElideNone
        }
        Label {
            id: subtitleLabel
            y: titleLabel.height + column.spacing
            width: parent.width
            visible: column.hasSubtitle
            Accessible.ignored: card.textsQuiet
            text: card.subtitle
            color: Theme.muted
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
            maximumLineCount: card.subtitleLines > 0 ? card.subtitleLines : 1000
            elide: Text.ElideRight
        }
        Flow {
            id: chipRow
            y: (column.hasSubtitle ? subtitleLabel.y + subtitleLabel.height : titleLabel.height) + column.spacing
            width: parent.width
            visible: column.hasChips
            spacing: 6
            topPadding: 4
            onWidthChanged: forceLayout()
            Repeater {
                model: card.chips
                // A label wider than the row wraps inside its box instead of running off.
                Rectangle {
                    required property var modelData
                    width: Math.min(chipMetrics.advanceWidth + 1, chipRow.width - 20) + 20
                    onWidthChanged: chipRow.forceLayout()
                    onHeightChanged: chipRow.forceLayout()
                    height: chipText.implicitHeight + 8
                    radius: 12
                    color: Theme.alpha(modelData.color, 0.15)
                    TextMetrics {
                        id: chipMetrics
                        font: chipText.font
                        text: chipText.text
                    }
                    Label {
                        id: chipText
                        Accessible.ignored: card.textsQuiet
                        anchors.centerIn: parent
                        width: parent.width - 20
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: parent.modelData.text
                        color: parent.modelData.color
                        font.pixelSize: 12
                        font.weight: 700
                    }
                }
            }
        }
    }

    // At the right: the row's own element (a switch, a code, a fee), then the chevron of a row
    // that opens a page.
    Row {
        id: trailingBox
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: trailingHolder.shown && card.chevron ? 8 : 0
        Item {
            id: trailingHolder
            // A hidden trailing element keeps no room; one that would take more than half the card
            // (a long code, a button's long label) gets half, and wraps.
            readonly property bool shown: card.trailing !== null && card.trailing.visible
            implicitWidth: shown ? Math.min(card.trailing.implicitWidth, card.width / 2) : 0
            implicitHeight: shown ? card.trailing.implicitHeight : 0
            width: implicitWidth
            height: implicitHeight
            anchors.verticalCenter: parent.verticalCenter
        }
        Binding {
            target: card.trailing
            property: "width"
            value: trailingHolder.width
            when: card.trailing !== null
        }
        HudIcon {
            visible: card.chevron
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            color: Theme.muted
        }
    }
}
