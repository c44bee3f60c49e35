// The head of an order page: who, with the customer's number, the address as selectable text,
// and the Call and Map buttons when the record has a phone number and a map link.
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
        // The name, and beside it the customer's number to select and dial on a phone (under it
        // when the two do not fit side by side).
        Flow {
            width: parent.width
            spacing: 12
            visible: name.text !== "" || phone.text !== ""
            Label {
                id: name
                objectName: header.key + "-name"
                width: Math.min(implicitWidth, parent.width)
                visible: text !== ""
                text: header.title
                font.pixelSize: Theme.titleLarge.pixelSize
                font.weight: 800
                wrapMode: Text.Wrap
            }
            Item {
                visible: phone.text !== ""
                // Never wider than the head: a number that long takes more lines.
                width: Math.min(phone.implicitWidth, parent.width)
                // Level with the name's first line.
                height: name.visible ? Math.max(phone.height, nameMetrics.height) : phone.height
                FontMetrics {
                    id: nameMetrics
                    font: name.font
                }
                SelectableText {
                    id: phone
                    objectName: header.key + "-phone"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    text: header.controller ? header.controller.phone : ""
                    color: Theme.lime
                    selectionColor: Theme.alpha(Theme.lime, 0.35)
                    font.pixelSize: Theme.bodyLarge.pixelSize
                    font.weight: 700
                }
            }
        }
        SelectableText {
            objectName: header.key + "-address"
            textFormat: TextEdit.PlainText
            width: parent.width
            visible: text !== ""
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
