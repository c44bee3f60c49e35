// Switches: thumb in the accent when on, muted when off; track accent at 35 % or outline.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Switch {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    spacing: 10
    font: Theme.bodyMedium
    // A switch whose text is said by the row it stands in keeps its text for a screen reader
    // only: `display` set to IconOnly leaves it off the switch.
    Accessible.name: text
    Accessible.checked: checked
    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.switchTrackOn : Theme.switchTrackOff
        opacity: control.enabled ? 1 : 0.45
        Rectangle {
            width: control.checked ? 24 : 16
            height: width
            radius: width / 2
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 4 : 8
            color: control.checked ? Theme.switchThumbOn : Theme.switchThumbOff
            Behavior on x { NumberAnimation { duration: 120 } }
        }
        FocusRing { control: control }
    }
    contentItem: CheckLabel {
        textFormat: Text.PlainText
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.display === T.AbstractButton.IconOnly ? "" : control.text
        font: control.font
        color: Theme.onSurface
    }
}
