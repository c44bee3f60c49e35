// One segment of a SegmentedButton: accent at 18 % behind accent text when selected, muted text
// on nothing otherwise.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.AbstractButton {
    id: control
    checkable: true
    autoExclusive: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    spacing: 6
    icon.width: 18
    icon.height: 18
    icon.color: checked ? Theme.primary : Theme.muted
    font: Theme.labelLarge
    height: parent ? parent.height : implicitHeight
    Accessible.name: text
    Accessible.checked: checked
    contentItem: IconLabel {
        spacing: control.spacing
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.checked ? Theme.primary : Theme.muted
    }
    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: control.checked ? Theme.segmentedSelectedBackground : "transparent"
        FocusRing { control: control }
    }
}
