// One entry of a pop-up menu.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.MenuItem {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 10
    leftPadding: 14
    rightPadding: 14
    spacing: 12
    icon.width: 20
    icon.height: 20
    icon.color: Theme.muted
    font: Theme.bodyMedium
    Accessible.name: text
    Accessible.checked: checked
    contentItem: IconLabel {
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: indicatorPadding
        spacing: control.spacing
        display: control.display
        alignment: Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.highlighted ? Theme.primary : Theme.onSurface
    }
    indicator: HudIcon {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18
        visible: control.checked
        name: "check"
        color: Theme.primary
    }
    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 40
        radius: 8
        color: control.highlighted || control.down ? Theme.alpha(Theme.primary, 0.10) : "transparent"
        FocusRing { control: control }
    }
}
