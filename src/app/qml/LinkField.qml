// The sign-in screen's link field: the HUD's outlined field with its floating label, a link icon
// in front and a paste button behind. It is one to three lines tall; a longer link scrolls inside
// it. The label floats on the border outside the scrolled part, so it is never cut.
import QtQuick
import Hud
import Delivery

Item {
    id: field
    property alias text: input.text
    property string label
    property string hint
    property string pasteTip
    // The text area itself, for focus and keys.
    readonly property alias input: input
    signal submitted()
    signal pasteRequested()

    readonly property bool floating: input.activeFocus || input.length > 0 || input.preeditText.length > 0
    readonly property real lineHeight: input.font.pixelSize * 1.35
    // Room above the border for the floating label, inside the field's own bounds.
    readonly property real labelRoom: 8
    implicitHeight: labelRoom + Math.max(Math.min(input.implicitHeight, 3 * lineHeight + input.topPadding + input.bottomPadding),
                                         floating ? 0 : labelText.height + input.topPadding + input.bottomPadding)

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: field.labelRoom
        radius: Theme.inputRadius
        color: Theme.inputFill
        border.width: input.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
        border.color: input.activeFocus ? Theme.primary : Theme.outline
    }

    Flickable {
        id: scroller
        objectName: "login-link-scroll"
        anchors.fill: parent
        anchors.topMargin: field.labelRoom
        clip: true
        contentWidth: width
        contentHeight: input.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        // Not before the field is laid out: with no height yet, every text would seem too long, and
        // the bar would start fading in and out while the screen is made.
        ScrollBar.vertical: ScrollBar { policy: scroller.height > 0 && scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        TextArea {
            id: input
            objectName: "login-link"
            width: scroller.width
            background: null
            // The hint shows once the label has moved up to the border.
            placeholderText: field.floating ? field.hint : ""
            leftPadding: 44
            rightPadding: 48
            // Named by the label above it, whether it floats or not.
            Accessible.name: field.label
            Accessible.description: field.hint
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            Keys.onReturnPressed: field.submitted()
            Keys.onEnterPressed: field.submitted()
            // The line with the cursor stays in view.
            onCursorRectangleChanged: {
                const top = cursorRectangle.y
                const bottom = cursorRectangle.y + cursorRectangle.height + bottomPadding
                if (top < scroller.contentY)
                    scroller.contentY = Math.max(0, top - topPadding)
                else if (bottom > scroller.contentY + scroller.height)
                    scroller.contentY = bottom - scroller.height
            }
        }
    }

    // The label: inside the field while it is empty and unfocused, on its top border otherwise.
    Text {
        id: labelText
        textFormat: Text.PlainText
        visible: field.label !== ""
        text: field.label
        color: Theme.muted
        x: input.leftPadding
        y: field.floating ? field.labelRoom - height / 2 : field.labelRoom + input.topPadding
        font.pixelSize: field.floating ? 12 : Theme.bodyLarge.pixelSize
        font.weight: Theme.bodyLarge.weight
        wrapMode: Text.Wrap
        width: field.width - input.leftPadding - input.rightPadding
        Rectangle { // the gap in the border behind the floating label
            z: -1
            visible: field.floating
            x: -4
            width: parent.contentWidth + 8
            y: parent.height / 2 - 1.5
            height: 3
            color: Theme.inputFill
        }
    }

    HudIcon {
        x: 14
        y: field.labelRoom + input.topPadding + 1
        width: 20
        height: 20
        name: "link"
        color: Theme.muted
    }
    ToolButton {
        objectName: "login-paste"
        x: field.width - width - 4
        y: field.labelRoom + Math.max(4, input.topPadding - 9)
        focusPolicy: Qt.NoFocus
        onClicked: field.pasteRequested()
        text: field.pasteTip
        ToolTip.visible: hovered
        ToolTip.text: field.pasteTip
        ToolTip.delay: 500
        contentItem: HudIcon {
            implicitWidth: 20
            implicitHeight: 20
            name: "paste"
            color: Theme.primary
        }
    }
}
