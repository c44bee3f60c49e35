// Multi-line text inputs, drawn as the single-line ones (see TextField.qml).
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.TextArea {
    id: control
    textFormat: TextEdit.PlainText
    property string label
    readonly property bool floating: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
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
    wrapMode: TextEdit.Wrap
    selectionColor: Theme.alpha(Theme.primary, 0.4)
    selectedTextColor: Theme.onSurface
    placeholderTextColor: Theme.alpha(Theme.muted, 0.7)
    // A screen reader names the field by its label, or by its hint when it has none.
    Accessible.name: label !== "" ? label : placeholderText
    // Tab goes on to the next control and Shift+Tab back, as from any field: what the partner
    // writes here (a link, a message) holds no tabs, and the keyboard is never held in the box.
    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    PlaceholderText {
        id: placeholder
        textFormat: Text.PlainText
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
