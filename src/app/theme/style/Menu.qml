// Pop-up menus: surface, radius 12 with a 1-unit outline.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Menu {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 6
    overlap: 1
    delegate: MenuItem { }
    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }
    background: GlowBox {
        implicitWidth: 200
        implicitHeight: 40
        radius: Theme.menuRadius
        color: Theme.surface
        borderColor: Theme.menuOutline
        borderWidth: 1
    }
    T.Overlay.modal: Rectangle { color: Theme.alpha("black", 0.55) }
    T.Overlay.modeless: Rectangle { color: Theme.alpha("black", 0.12) }
}
