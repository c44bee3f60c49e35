// A placement's button. Primary: filled, white with black text at 87 % on an item with a
// background, the theme's filled look otherwise. Not primary: outlined in the theme's look. It
// opens its link through the placements and is disabled without one.
import QtQuick
import Hud
import Delivery

Button {
    id: control
    property VelkPlaces places
    property string url: ""
    property bool primary: true
    property bool onBackground: false
    readonly property bool white: primary && onBackground
    readonly property color ink: white ? Qt.rgba(0, 0, 0, 0.87) : primary ? Theme.onPrimary : Theme.primary

    highlighted: primary
    enabled: url !== ""
    onClicked: places.open(url)

    contentItem: Item {
        readonly property real iconSpace: control.hudIcon !== "" ? control.icon.width + control.spacing : 0
        TextMetrics { // the label's width on one line
            id: metrics
            font: control.font
            text: control.text
        }
        implicitWidth: iconSpace + metrics.advanceWidth + 1
        implicitHeight: Math.max(label.implicitHeight, control.hudIcon !== "" ? control.icon.height : 0)
        Row {
            anchors.centerIn: parent
            spacing: control.hudIcon !== "" ? control.spacing : 0
            HudIcon {
                visible: control.hudIcon !== ""
                width: visible ? control.icon.width : 0
                height: control.icon.height
                anchors.verticalCenter: parent.verticalCenter
                name: control.hudIcon
                color: control.ink
            }
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                // A label that does not fit takes another line; it is never cut.
                width: Math.min(metrics.advanceWidth + 1, Math.max(0, control.availableWidth - parent.parent.iconSpace))
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: control.text
                font: control.font
                color: control.ink
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 44
        radius: Theme.buttonRadius
        color: control.white ? (control.down ? "#e0e0e0" : "white")
                             : control.primary ? (control.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary)
                                               : (control.down || control.hovered ? Theme.alpha(Theme.primary, 0.10) : "transparent")
        border.width: control.primary ? 0 : 1
        border.color: Theme.outlinedButtonOutline
        FocusRing { control: control }
    }
}
