// Icon buttons in bars and fields: muted until pressed, accent when checked.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ToolButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    spacing: 6
    icon.width: 22
    icon.height: 22
    icon.color: checked ? Theme.primary : Theme.onSurface
    font: Theme.labelLarge
    // An icon button has a text all the same, which a screen reader says: `display` set to
    // IconOnly keeps it off the button, and a button drawn with a content of its own never
    // shows it.
    Accessible.name: text
    Accessible.checked: checked
    contentItem: IconLabel {
        spacing: control.spacing
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.icon.color
    }
    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: Theme.buttonRadius
        color: control.down || control.hovered ? Theme.alpha(Theme.primary, 0.12) : "transparent"
        FocusRing { control: control }
    }
    // Enter presses it as Space does while its focus came from the keyboard.
    EnterPresses { control: control }
}
