// The heading of one section of the catalogue: its emoji, its title in bold and the number of its
// apps in a small pill at the end; its blurb below, starting under the title.
import QtQuick
import Hud
import Delivery

Item {
    id: header
    property string emoji
    property string title
    property string blurb
    property int count
    implicitHeight: blurbLabel.y + blurbLabel.implicitHeight + 6

    Label {
        id: emojiLabel
        y: 14
        text: header.emoji
        font.pixelSize: 18
    }
    Label {
        id: titleLabel
        anchors.left: emojiLabel.right
        anchors.leftMargin: 8
        anchors.right: pill.left
        anchors.rightMargin: 8
        anchors.verticalCenter: emojiLabel.verticalCenter
        wrapMode: Text.Wrap
        text: header.title
        font.pixelSize: Theme.bodyLarge.pixelSize
        font.weight: Font.Bold
    }
    Rectangle {
        id: pill
        anchors.right: parent.right
        anchors.verticalCenter: emojiLabel.verticalCenter
        height: 20
        width: Math.max(24, countLabel.implicitWidth + 12)
        radius: 10
        color: Theme.alpha(Theme.cyan, 0.16)
        Label {
            id: countLabel
            anchors.centerIn: parent
            text: header.count
            color: Theme.cyan
            font.pixelSize: 11
        }
    }
    Label {
        id: blurbLabel
        x: titleLabel.x
        y: Math.max(emojiLabel.y + emojiLabel.height, titleLabel.y + titleLabel.height) + 2
        width: header.width - x
        wrapMode: Text.Wrap
        text: header.blurb
        color: Theme.muted
        font.pixelSize: 12
    }
}
