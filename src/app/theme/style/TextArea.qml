// Multi-line text inputs, drawn as the single-line ones (see TextField.qml).
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.TextArea {
    id: control
    property string label
    readonly property bool floating: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset)
    padding: Theme.inputPadding
    color: Theme.onSurface
    font: Theme.bodyLarge
    wrapMode: TextEdit.Wrap
    selectionColor: Theme.alpha(Theme.primary, 0.4)
    selectedTextColor: Theme.onSurface
    placeholderTextColor: Theme.alpha(Theme.muted, 0.7)

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        visible: !control.length && !control.preeditText && (control.label === "" || control.activeFocus)
        elide: Text.ElideRight
    }

    // The label: inside the field while it is empty and unfocused, above its top border otherwise.
    Text {
        id: labelText
        visible: control.label !== ""
        text: control.label
        color: Theme.muted
        x: control.leftPadding
        y: control.floating ? -height / 2 : control.topPadding
        font.pixelSize: control.floating ? 12 : Theme.bodyLarge.pixelSize
        font.weight: Theme.bodyLarge.weight
        elide: Text.ElideRight
        width: Math.min(implicitWidth, control.width - control.leftPadding - control.rightPadding)
        Rectangle { // the gap in the border behind the floating label
            z: -1
            visible: control.floating
            x: -4
            width: parent.width + 8
            y: parent.height / 2 - 1.5
            height: 3
            color: Theme.inputFill
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        radius: Theme.inputRadius
        color: Theme.inputFill
        border.width: control.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
        border.color: control.activeFocus ? Theme.primary : Theme.outline
    }
}
