// Tool tips: the notice look, small.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ToolTip {
    id: control
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font: Theme.bodySmall
        wrapMode: Text.Wrap
        color: Theme.noticeText
    }
    background: Rectangle {
        radius: 8
        color: Theme.noticeBackground
        border.width: 1
        border.color: Theme.noticeOutline
    }
}
