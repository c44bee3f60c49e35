// Text inputs: dense, filled, padding 12, a 1-unit outline border (1.6 units in the accent when
// focused), radius 12. `label` floats above the field when it has focus or content; the
// placeholder is the hint shown under a floating label.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.TextField {
    id: control
    property string label
    readonly property bool floating: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             floating || label === "" ? 0 : labelText.height + topPadding + bottomPadding)
    padding: Theme.inputPadding
    // Room above the border for the floating label, so the field's own bounds hold all it draws
    // and what is laid out above it is never covered.
    topInset: label !== "" ? 8 : 0
    topPadding: Theme.inputPadding + topInset
    color: Theme.onSurface
    font: Theme.bodyLarge
    selectionColor: Theme.alpha(Theme.primary, 0.4)
    selectedTextColor: Theme.onSurface
    placeholderTextColor: Theme.alpha(Theme.muted, 0.7)
    verticalAlignment: TextInput.AlignVCenter
    // A screen reader names the field by its label, or by its hint when it has none.
    Accessible.name: label !== "" ? label : placeholderText

    PlaceholderText {
        id: placeholder
        textFormat: Text.PlainText
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText && (control.label === "" || control.activeFocus)
        elide: Text.ElideRight
    }

    // The label: inside the field while it is empty and unfocused, above its top border otherwise.
    Text {
        id: labelText
        textFormat: Text.PlainText
        visible: control.label !== ""
        text: control.label
        color: Theme.muted
        x: control.leftPadding
        y: control.floating ? control.topInset - height / 2 : control.topPadding
        font.pixelSize: control.floating ? 12 : Theme.bodyLarge.pixelSize
        font.weight: Theme.bodyLarge.weight
        // A label is read, never cut: a long one takes another line (the field grows for it).
        wrapMode: Text.Wrap
        width: control.width - control.leftPadding - control.rightPadding
        Rectangle { // the gap in the border behind the floating label
            z: -1
            visible: control.floating
            x: -4
            width: parent.contentWidth + 8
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
