// One destination of the bottom navigation bar or side rail: icon over label, an accent
// indicator behind the icon when selected, muted otherwise.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.TabButton {
    id: control
    readonly property bool rail: T.TabBar.tabBar && T.TabBar.tabBar.rail === true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    spacing: 4
    icon.width: 24
    icon.height: 24
    icon.color: checked ? Theme.primary : Theme.muted
    font: rail ? (checked ? Theme.railSelectedLabel : Theme.railLabel)
               : (checked ? Theme.bottomBarSelectedLabel : Theme.bottomBarLabel)
    display: T.AbstractButton.TextUnderIcon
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
    background: Item {
        implicitHeight: 64
        Rectangle {
            visible: control.checked
            anchors.horizontalCenter: parent.horizontalCenter
            y: control.topPadding - 4
            width: 64
            height: 32
            radius: 16
            color: control.rail ? Theme.railIndicator : Theme.bottomBarIndicator
        }
        FocusRing { control: control }
    }
    // Enter presses it as Space does while its focus came from the keyboard.
    EnterPresses { control: control }
}
