// One placement: compact in a strip, full size in the pop-up. Its background, texts and blocks
// are decided by VelkPlacesModel; the view lays them out one under the other with the close
// button at the top right, which hides the item for the rest of the day.
import QtQuick
import Hud
import Delivery

Rectangle {
    id: item
    required property var row
    required property VelkPlaces places
    property bool compact: true
    // Rounded in the pop-up, so the background follows the card's corners.
    property real cornerRadius: 0

    objectName: row.key
    radius: cornerRadius
    color: "transparent"
    gradient: row.hasBackground ? fill : null
    property Gradient fill: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: item.row.bg1 }
        GradientStop { position: 1; color: item.row.bg2 }
    }

    readonly property color ink: row.themeForeground ? Theme.onSurface : row.foreground
    readonly property real topPad: compact ? 8 : 18
    readonly property real bottomPad: compact ? 8 : 14
    implicitHeight: Math.max(column.height, close.height) + topPad + bottomPad

    Column {
        id: column
        x: 14
        y: item.topPad
        width: Math.max(0, close.x - x)
        spacing: 6
        bottomPadding: 6 // each part has 6 units of space under it

        Label {
            width: parent.width
            visible: item.row.showTitle
            text: item.row.title
            color: item.ink
            font.pixelSize: Theme.titleMedium.pixelSize
            font.letterSpacing: Theme.titleMedium.letterSpacing
            font.weight: 700
            wrapMode: Text.Wrap
        }
        Label {
            width: parent.width
            visible: item.row.showText
            text: item.row.text
            color: item.ink
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
        }

        // "image": the picture scaled to fit, 110 high in a strip, its own height in the pop-up;
        // nothing while it loads or when it fails.
        Image {
            id: picture
            objectName: item.row.key + "-picture"
            visible: item.row.kind === "image" && item.row.picture !== "" && status === Image.Ready
            width: parent.width
            height: !visible ? 0 : item.compact ? 110
                  : sourceSize.width > 0 ? Math.min(sourceSize.height, sourceSize.height * width / sourceSize.width) : 0
            source: item.row.kind === "image" ? item.row.picture : ""
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            asynchronous: true
            // A picture that opens its link is a link to a screen reader.
            Accessible.role: item.row.pictureLink !== "" ? Accessible.Link : Accessible.Graphic
            Accessible.name: item.row.pictureAlt
            Accessible.onPressAction: if (item.row.pictureLink !== "") item.places.open(item.row.pictureLink)
            TapHandler {
                enabled: item.row.pictureLink !== ""
                onTapped: item.places.open(item.row.pictureLink)
            }
        }
        Label {
            width: parent.width
            visible: item.row.kind === "image" && item.row.caption !== ""
            text: item.row.caption
            color: item.ink
            font: Theme.bodySmall
            wrapMode: Text.Wrap
        }

        VelkPlaceButton {
            objectName: item.row.videoKey
            visible: item.row.kind === "video"
            width: Math.min(implicitWidth, parent.width)
            places: item.places
            url: item.row.videoUrl
            onBackground: item.row.hasBackground
            hudIcon: "play-circle"
            text: item.row.videoLabel
        }

        Label {
            objectName: item.row.key + "-countdown"
            width: parent.width
            visible: item.row.kind === "countdown"
            text: countdown.text
            color: item.ink
            font.pixelSize: Theme.headlineSmall.pixelSize
            font.weight: 800
            wrapMode: Text.Wrap
            VelkCountdown {
                id: countdown
                places: item.row.kind === "countdown" ? item.places : null
                until: item.row.until
                after: item.row.after
            }
        }

        // "buttons": a row that wraps, 8 apart and 6 between lines.
        Flow {
            width: parent.width
            visible: item.row.kind === "buttons"
            spacing: 6
            Repeater {
                model: item.row.kind === "buttons" ? item.row.buttons : []
                Item {
                    required property var modelData
                    required property int index
                    width: Math.min(button.implicitWidth, column.width) + 2
                    height: button.height
                    VelkPlaceButton {
                        id: button
                        objectName: item.row.key + "-button-" + parent.index
                        width: Math.min(implicitWidth, column.width)
                        places: item.places
                        url: parent.modelData.url
                        primary: parent.modelData.primary
                        onBackground: item.row.hasBackground
                        text: parent.modelData.label
                    }
                }
            }
        }

        VelkPlaceCards {
            width: parent.width
            height: item.compact ? 120 : 190
            visible: item.row.kind === "cards"
            model: item.row.kind === "cards" ? item.row.cards : []
            places: item.places
            keyPrefix: item.row.key
        }

        Label {
            width: parent.width
            visible: item.row.kind === "quote"
            text: item.row.quote
            color: item.ink
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Theme.titleMedium.weight
            font.italic: true
            wrapMode: Text.Wrap
        }
        Label {
            width: parent.width
            visible: item.row.kind === "quote" && item.row.quoteBy !== ""
            text: item.row.quoteBy
            color: item.ink
            font: Theme.bodySmall
            wrapMode: Text.Wrap
        }

        VelkPlaceButton {
            objectName: item.row.key + "-button"
            visible: item.row.hasButton
            width: Math.min(implicitWidth, parent.width)
            places: item.places
            url: item.row.hasButton ? item.row.button.url : ""
            onBackground: item.row.hasBackground
            text: item.row.hasButton ? item.row.button.label : ""
        }
    }

    ToolButton {
        id: close
        objectName: item.row.closeKey
        x: item.width - 4 - width
        y: item.topPad - 4
        width: 40
        height: 40
        text: qsTr("Close") // said by a screen reader; the button shows its icon
        contentItem: HudIcon {
            implicitWidth: 20
            implicitHeight: 20
            name: "close"
            color: item.ink
        }
        onClicked: item.places.close(item.row.id)
    }
}
