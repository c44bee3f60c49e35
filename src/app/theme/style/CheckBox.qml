// Tick boxes: an accent box with an on-primary tick when ticked, an outline box otherwise.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.CheckBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    spacing: 10
    font: Theme.bodyMedium
    Accessible.name: text
    Accessible.checked: checked
    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: control.checkState !== Qt.Unchecked ? Theme.primary : "transparent"
        border.width: control.checkState !== Qt.Unchecked ? 0 : 2
        border.color: Theme.muted
        HudIcon {
            anchors.fill: parent
            anchors.margins: 2
            visible: control.checkState === Qt.Checked
            name: "check"
            color: Theme.onPrimary
        }
        Rectangle {
            visible: control.checkState === Qt.PartiallyChecked
            anchors.centerIn: parent
            width: 10
            height: 2
            color: Theme.onPrimary
        }
        FocusRing { control: control }
    }
    contentItem: CheckLabel {
        textFormat: Text.PlainText
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        // A choice is read before it is made: it wraps, it is never cut.
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: Theme.onSurface
    }
}
