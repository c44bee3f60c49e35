// A drawer from the bottom edge is a bottom sheet: surface, top corners 22, bottom corners square,
// a 1-unit accent outline at 35 %. From a side it is the side drawer.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Drawer {
    id: control
    readonly property bool sheet: edge === Qt.BottomEdge
    parent: T.Overlay.overlay
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    topPadding: sheet ? 12 : 0
    background: GlowBox {
        radius: control.sheet ? Theme.sheetTopRadius : 0
        bottomRadius: control.sheet ? Theme.sheetBottomRadius : 0
        color: control.sheet ? Theme.surface : Theme.drawerBackground
        borderColor: control.sheet ? Theme.sheetOutline : Theme.outline
        borderWidth: 1
    }
    T.Overlay.modal: Rectangle { color: Theme.alpha("black", 0.55) }
    T.Overlay.modeless: Rectangle { color: Theme.alpha("black", 0.12) }
}
