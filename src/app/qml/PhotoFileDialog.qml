// The file picker's page over the whole window: the pictures and folders of one folder as
// tiles with small previews, a way up and a way back, in the application's own look and
// language. It opens in `folder` and answers through `reply`: the picture chosen, or nothing
// when the partner goes back or presses Escape. Arrows move between tiles, Enter opens one,
// Backspace goes up a folder.
import QtQuick
import QtQuick.Templates as T
import Hud
import Qt.labs.folderlistmodel
import Delivery

// A dialog to a screen reader, named by its title.
T.Dialog {
    id: page
    title: qsTr("Choose a photo")
    objectName: "photo-picker"
    property var reply
    property url folder
    property bool answered: false
    // The ring on the current tile shows once the keyboard moves in the grid, not after a click.
    property bool keyboardUsed: false

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: HudBackground {}
    onClosed: {
        answer("")
        if (focusBefore)
            focusBefore.forceActiveFocus() // the keyboard goes back where it was (the sheet)
    }
    property Item focusBefore: null
    onAboutToShow: focusBefore = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null

    function answer(file) {
        if (answered || !reply)
            return
        answered = true
        if (file === "")
            reply.finish("")
        else
            reply.finishWithFile(file)
    }
    function openTile(index) {
        if (index < 0 || index >= files.count)
            return
        if (files.get(index, "fileIsDir")) {
            folder = files.get(index, "fileUrl")
            grid.currentIndex = 0
            return
        }
        answer(files.get(index, "fileUrl"))
        close()
    }
    function up() {
        if (files.parentFolder.toString() !== "")
            folder = files.parentFolder
    }

    FolderListModel {
        id: files
        objectName: "photo-picker-files"
        folder: page.folder
        nameFilters: ["*.jpg", "*.jpeg", "*.png", "*.webp", "*.bmp"]
        caseSensitive: false
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        sortCaseSensitive: false
    }

    Rectangle {
        id: bar
        width: parent.width
        height: barRow.implicitHeight + 16
        color: Theme.barBackground

        Row {
            id: barRow
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 4
            ToolButton {
                id: back
                objectName: "photo-picker-back"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Back") // said by a screen reader; the button shows its arrow
                onClicked: page.close()
                contentItem: HudIcon {
                    implicitWidth: 24
                    implicitHeight: 24
                    name: "back"
                    color: Theme.onSurface
                }
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - back.width - parent.spacing
                wrapMode: Text.Wrap
                text: qsTr("Choose a photo")
                font: Theme.titleLarge
            }
        }
    }

    Row {
        id: where
        anchors.top: bar.bottom
        anchors.topMargin: 8
        x: 8
        width: parent.width - 16
        spacing: 8
        ToolButton {
            id: upButton
            objectName: "photo-picker-up"
            anchors.verticalCenter: parent.verticalCenter
            enabled: files.parentFolder.toString() !== ""
            text: qsTr("Up one folder") // said by a screen reader; the button shows its arrow
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Up one folder")
            onClicked: page.up()
            contentItem: HudIcon {
                implicitWidth: 22
                implicitHeight: 22
                name: "up"
                color: Theme.primary
            }
        }
        Label {
            objectName: "photo-picker-folder"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - upButton.width - parent.spacing
            wrapMode: Text.WrapAnywhere
            text: decodeURIComponent(page.folder.toString().replace(/^file:\/\//, ""))
            color: Theme.muted
        }
    }

    GridView {
        id: grid
        objectName: "photo-picker-grid"
        anchors.top: where.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        clip: true
        focus: true
        model: files
        readonly property int columns: Math.max(2, Math.floor(width / 150))
        cellWidth: Math.floor(width / columns)
        cellHeight: cellWidth + 40
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: page.openTile(currentIndex)
        Keys.onEnterPressed: page.openTile(currentIndex)
        Keys.onSpacePressed: page.openTile(currentIndex)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right || event.key === Qt.Key_Up
                    || event.key === Qt.Key_Down || event.key === Qt.Key_Tab)
                page.keyboardUsed = true
            if (event.key === Qt.Key_Backspace) {
                page.up()
                event.accepted = true
            }
        }

        delegate: Item {
            id: tile
            required property int index
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            objectName: "photo-picker-tile-" + fileName
            width: grid.cellWidth
            height: grid.cellHeight
            // One button to a screen reader, named by the file or folder. The tile the arrows
            // move to takes the focus within the grid, so a reader follows them.
            focus: GridView.isCurrentItem
            Accessible.role: Accessible.Button
            Accessible.name: fileName
            Accessible.onPressAction: page.openTile(index)

            Rectangle {
                id: card
                anchors.fill: parent
                anchors.margins: 6
                radius: Theme.cardRadius
                color: hover.containsMouse ? Theme.alpha(Theme.primary, 0.10) : Theme.cardColor
                border.width: 1
                border.color: Theme.cardOutline
                FocusRing { shown: tile.GridView.isCurrentItem && grid.activeFocus && page.keyboardUsed }

                Item {
                    id: preview
                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: width
                    HudIcon {
                        visible: tile.fileIsDir
                        anchors.centerIn: parent
                        width: parent.width * 0.5
                        height: width
                        name: "folder"
                        color: Theme.primary
                    }
                    Image {
                        visible: !tile.fileIsDir
                        anchors.fill: parent
                        source: tile.fileIsDir ? "" : tile.fileUrl
                        sourceSize.width: 256
                        sourceSize.height: 256
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        clip: true
                    }
                }
                Label {
                    Accessible.ignored: true // the tile's name
                    anchors.top: preview.bottom
                    anchors.topMargin: 6
                    x: 8
                    width: parent.width - 16
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideMiddle // a file's name is the partner's own: its middle may go
                    text: tile.fileName
                    font.pixelSize: 13
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        grid.currentIndex = tile.index
                        page.openTile(tile.index)
                    }
                }
            }
        }
    }

    Label {
        objectName: "photo-picker-empty"
        anchors.centerIn: grid
        width: Math.min(grid.width - 32, 400)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: files.status === FolderListModel.Ready && files.count === 0
        text: qsTr("No photos in this folder")
        color: Theme.muted
    }
}
