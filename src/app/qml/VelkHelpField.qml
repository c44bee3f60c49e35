// A text box of the help page: the HUD's field with an optional HUD icon at its start and a hint
// that takes more lines when it is long (the box grows for it) instead of being cut.
import QtQuick
import Hud
import Delivery

TextField {
    id: field
    property string hint
    property string icon: ""

    leftPadding: Theme.inputPadding + (icon !== "" ? 28 : 0)
    Accessible.name: hint
    implicitHeight: Math.max(48, hintText.implicitHeight + topPadding + bottomPadding)

    HudIcon {
        visible: field.icon !== ""
        anchors.verticalCenter: parent.verticalCenter
        x: Theme.inputPadding
        width: 20
        height: 20
        name: field.icon
        color: Theme.muted
    }
    Label {
        id: hintText
        Accessible.ignored: true // the field's name
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText.length === 0
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: field.hint
        font: field.font
        color: field.placeholderTextColor
    }
}
