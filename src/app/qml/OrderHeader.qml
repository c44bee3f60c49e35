// The head of an order page: who, the address as selectable text, and the Call and Map buttons
// when the record has a phone number and a map link.
import QtQuick
import Hud
import Delivery

HudPanel {
    id: header
    property var controller
    property string title
    property string key
    glow: 0.5
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 6
        Label {
            objectName: header.key + "-name"
            width: parent.width
            visible: text !== ""
            text: header.title
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: 800
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: header.key + "-address"
            textFormat: TextEdit.PlainText
            width: parent.width
            visible: text !== ""
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            text: header.controller ? header.controller.address : ""
            color: Theme.muted
            selectionColor: Theme.alpha(Theme.lime, 0.35)
            font: Theme.bodyMedium
        }
        // Side by side while they fit, one under the other on a narrow page.
        Flow {
            width: parent.width
            spacing: 10
            topPadding: 4
            visible: header.controller && (header.controller.showCall || header.controller.showMap)
            Button {
                objectName: header.key + "-call"
                visible: header.controller && header.controller.showCall
                hudIcon: "phone"
                text: header.controller ? header.controller.callText : ""
                onClicked: header.controller.call()
            }
            Button {
                objectName: header.key + "-map"
                visible: header.controller && header.controller.showMap
                hudIcon: "route"
                text: header.controller ? header.controller.mapText : ""
                onClicked: header.controller.openMap()
            }
        }
    }
}
