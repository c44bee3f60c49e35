// The buttons of a dialog: text buttons at the end.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.DialogButtonBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            (control.count === 1 ? implicitContentWidth * 2 : implicitContentWidth) + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    spacing: 8
    padding: 12
    alignment: count === 1 ? Qt.AlignRight : undefined
    delegate: Button { flat: true }
    contentItem: ListView {
        implicitWidth: contentWidth
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }
    background: Item { implicitHeight: 52 }
}
