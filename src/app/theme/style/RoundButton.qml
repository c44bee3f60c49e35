// The floating action button: accent fill, on-primary icon, radius 16.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.RoundButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 16
    spacing: 8
    radius: Theme.fabRadius
    icon.width: 24
    icon.height: 24
    icon.color: Theme.onPrimary
    font: Theme.filledButtonFont
    Accessible.name: text
    contentItem: IconLabel {
        spacing: control.spacing
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: Theme.onPrimary
    }
    background: GlowBox {
        implicitWidth: 56
        implicitHeight: 56
        radius: control.radius
        color: control.down ? Qt.darker(Theme.primary, 1.15) : Theme.primary
        glowColor: Theme.primary
        glowStrength: 0.5
        FocusRing { control: control }
    }
    // Enter presses it as Space does while its focus came from the keyboard.
    EnterPresses { control: control }
}
