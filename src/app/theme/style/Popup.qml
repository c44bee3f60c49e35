// Plain pop-ups: surface, radius 12 with a 1-unit outline.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Popup {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 12
    background: GlowBox {
        radius: Theme.menuRadius
        color: Theme.surface
        borderColor: Theme.menuOutline
        borderWidth: 1
    }
    T.Overlay.modal: Rectangle { color: Theme.alpha("black", 0.55) }
    T.Overlay.modeless: Rectangle { color: Theme.alpha("black", 0.12) }
}
