// The cards of a "cards" or "slider" placement: a row that scrolls sideways, each card 190 wide
// with its picture (cropped to fill) or, without one, its icon and text under its title. A card
// with a link opens it when tapped, or with Space or Enter once Tab reaches it; a screen reader
// reads such a card as one button.
import QtQuick
import Hud
import Delivery

ListView {
    id: list
    property VelkPlaces places
    property string keyPrefix: ""
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: Rectangle {
        id: card
        required property var modelData
        required property int index
        objectName: list.keyPrefix + "-card-" + index
        width: 190
        height: list.height
        radius: Theme.cardRadius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardOutline
        readonly property bool opens: modelData.opens === true

        Accessible.ignored: !opens
        Accessible.role: Accessible.Button
        Accessible.name: modelData.title
        Accessible.description: modelData.hasPicture ? "" : modelData.text
        Accessible.onPressAction: if (opens) list.places.open(modelData.url)
        activeFocusOnTab: opens
        Keys.onSpacePressed: list.places.open(modelData.url)
        Keys.onReturnPressed: list.places.open(modelData.url)
        Keys.onEnterPressed: list.places.open(modelData.url)
        FocusRing { shown: card.activeFocus }

        Column {
            x: 8
            y: 8
            width: card.width - 16
            height: card.height - 16
            spacing: 4

            Image {
                id: picture
                visible: card.modelData.hasPicture && status === Image.Ready
                width: parent.width
                height: visible ? Math.max(0, parent.height - title.height - parent.spacing) : 0
                source: card.modelData.hasPicture ? card.modelData.picture : ""
                fillMode: Image.PreserveAspectCrop
                clip: true
                asynchronous: true
            }
            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width)
                elide: Text.ElideRight
                Accessible.ignored: true // a picture
                visible: !card.modelData.hasPicture && card.modelData.icon !== ""
                text: card.modelData.icon
                font.pixelSize: 24
                color: Theme.onSurface
            }
            Label {
                id: title
                Accessible.ignored: card.opens
                width: parent.width
                visible: text !== ""
                text: card.modelData.title
                font: Theme.titleSmall
                color: Theme.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                Accessible.ignored: card.opens
                width: parent.width
                visible: !card.modelData.hasPicture && text !== ""
                text: card.modelData.text
                font: Theme.bodySmall
                color: Theme.muted
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }

        TapHandler {
            enabled: card.opens
            onTapped: list.places.open(card.modelData.url)
        }
    }
}
