// List rows: muted icons; a selected (highlighted) row in the accent on the accent at 10 %.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ItemDelegate {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    leftPadding: 16
    rightPadding: 16
    spacing: 16
    icon.width: 24
    icon.height: 24
    icon.color: highlighted ? Theme.listRowSelected : Theme.listRowIcon
    font: Theme.bodyLarge
    Accessible.name: text
    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: control.display === IconLabel.IconOnly || control.display === IconLabel.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.highlighted ? Theme.listRowSelected : Theme.onSurface
    }
    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 48
        color: control.highlighted ? Theme.listRowSelectedBackground
                                   : control.down || control.hovered ? Theme.alpha(Theme.onSurface, 0.05) : "transparent"
        FocusRing { control: control }
    }
}
