// A chip: chip background, radius 20, 1-unit outline; a checked chip in the accent.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    spacing: 6
    icon.width: 16
    icon.height: 16
    icon.color: checked ? Theme.primary : Theme.muted
    font: Theme.labelLarge
    Accessible.name: text
    Accessible.checked: checked
    contentItem: IconLabel {
        spacing: control.spacing
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.checked ? Theme.primary : Theme.onSurface
    }
    background: Rectangle {
        implicitHeight: 32
        radius: Theme.chipRadius
        color: control.checked ? Theme.alpha(Theme.primary, 0.18) : Theme.chipBackground
        border.width: 1
        border.color: control.checked ? Theme.alpha(Theme.primary, 0.5) : Theme.chipOutline
        FocusRing { control: control }
    }
}
