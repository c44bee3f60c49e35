// The title bar of a page pushed over the home shell: a way back and the page's title.
import QtQuick
import Hud
import Delivery

ToolBar {
    id: bar
    property string title
    property string key
    signal back()
    // Named by the page's title: a screen reader says it as the focus comes into the page.
    Accessible.name: title

    ToolButton {
        id: back
        objectName: bar.key + "-back"
        anchors.verticalCenter: parent.verticalCenter
        x: 4
        width: 44
        height: 44
        text: qsTr("Back") // said by a screen reader; the button shows its arrow
        display: ToolButton.IconOnly
        onClicked: bar.back()
        HudIcon {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: "back"
            color: Theme.onSurface
        }
    }
    Label {
        objectName: bar.key + "-title"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 16
        // A long title in a narrow window gets smaller before it would be cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        elide: Text.ElideRight
        text: bar.title
        font: Theme.topBarTitle
    }
}
