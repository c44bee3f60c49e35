// Dialogs: surface, radius 18 with a 1-unit accent outline at 35 %.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Dialog {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 20
    topPadding: 12
    background: GlowBox {
        radius: Theme.dialogRadius
        color: Theme.surface
        borderColor: Theme.dialogOutline
        borderWidth: 1
    }
    header: Label {
        text: control.title
        visible: control.title
        elide: Label.ElideRight
        font: Theme.titleLarge
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
    }
    footer: DialogButtonBox {
        visible: count > 0
    }
    T.Overlay.modal: Rectangle { color: Theme.alpha("black", 0.55) }
    T.Overlay.modeless: Rectangle { color: Theme.alpha("black", 0.12) }
}
