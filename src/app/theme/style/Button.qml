// Buttons in three kinds: `highlighted` is the filled button (accent fill, on-primary text),
// `flat` the text button (accent text only), and a plain Button the outlined one (accent text and
// a 1-unit accent outline at 60 %). All have radius 12. `hudIcon` names one of the HUD's own
// icons to show before the text.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Button {
    id: control
    readonly property bool filled: highlighted
    readonly property bool outlined: !highlighted && !flat
    property string hudIcon: ""
    // Waiting on the service: a small spinner takes the icon's place after a moment.
    property bool busy: false
    // What the button acts on when its label does not say it (the job an "Accept" takes).
    property string subject: ""
    // A screen reader says the label (the toolkit names every button by its text; a button
    // that shows only an icon is given a text all the same), then that the button is waiting,
    // or its subject.
    Accessible.name: text
    Accessible.description: busy ? qsTr("Please wait…") : subject
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: filled || outlined ? Theme.filledButtonPaddingH : Theme.textButtonPaddingH
    rightPadding: leftPadding
    topPadding: filled ? Theme.filledButtonPaddingV : outlined ? Theme.outlinedButtonPaddingV : Theme.textButtonPaddingV
    bottomPadding: topPadding
    spacing: 8
    icon.width: 18
    icon.height: 18
    font: filled ? Theme.filledButtonFont : outlined ? Theme.outlinedButtonFont : Theme.textButtonFont
    readonly property color foreground: filled ? Theme.onPrimary : Theme.primary
    icon.color: foreground
    opacity: enabled ? 1 : 0.45

    contentItem: Item {
        readonly property bool iconShown: control.hudIcon !== "" || spinner.visible
        readonly property real iconSpace: iconShown ? control.icon.width + control.spacing : 0
        TextMetrics { // the label's width on one line
            id: metrics
            font: control.font
            text: control.text
        }
        implicitWidth: iconSpace + metrics.advanceWidth + 1
        implicitHeight: Math.max(label.implicitHeight, control.hudIcon !== "" ? control.icon.height : 0)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: row.parent.iconShown ? control.spacing : 0
            DelayedSpinner {
                id: spinner
                Accessible.ignored: true // the button says it waits
                active: control.busy
                color: control.foreground
                width: visible ? control.icon.width : 0
                height: control.icon.height
                anchors.verticalCenter: parent.verticalCenter
            }
            HudIcon {
                id: icon
                visible: control.hudIcon !== "" && !spinner.visible
                width: visible ? control.icon.width : 0
                height: control.icon.height
                anchors.verticalCenter: parent.verticalCenter
                name: control.hudIcon
                color: control.foreground
            }
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                // An Indian script's line sits where a Latin one would, in the middle: the room
                // added above brings its glyphs down by half of it.
                topPadding: lineCount === 1 ? 2 * Theme.centreDrop(font, text) : 0
                width: Math.min(metrics.advanceWidth + 1, Math.max(0, row.parent.width - row.parent.iconSpace))
                // A label that does not fit takes another line; it is never cut.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: control.text
                font: control.font
                color: control.foreground
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 44
        radius: Theme.buttonRadius
        color: control.filled ? (control.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary)
                              : (control.down || control.hovered ? Theme.alpha(Theme.primary, 0.10) : "transparent")
        border.width: control.outlined ? 1 : 0
        border.color: control.outlined ? Theme.outlinedButtonOutline : Theme.primary
        FocusRing { control: control }
    }
    // Enter presses it as Space does while its focus came from the keyboard.
    EnterPresses { control: control }
}
