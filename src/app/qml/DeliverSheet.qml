// The deliver sheet, opened through the navigator as a bottom sheet: the customer's code, the
// cash tick box for cash on delivery, the door photo and where the device is, then the confirm
// button. The controller (DeliverSheetController) decides every text and state; confirming
// closes the sheet with the proof, any other way of closing it gives nothing.
import QtQuick
import Hud
import QtQuick.Templates as T
import Delivery

FocusScope {
    id: sheet
    objectName: "deliver-sheet"
    property var app
    property var controller
    property int request
    readonly property string title: controller ? controller.title : "" // the sheet's name
    focus: true

    // The sheet never grows past the pages (the window less the placement strips); what does not
    // fit scrolls. Its bottom edge stays 16 above the on-screen keyboard, or 16 above the bottom
    // when there is none.
    readonly property real keyboard: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property real maxHeight: (parent && parent.room !== undefined ? parent.room
                                                                           : Window.window ? Window.window.height : 720) - 48
    width: parent ? parent.width : implicitWidth
    height: implicitHeight // the sheet takes the height of its view, never the other way round
    implicitWidth: 480
    implicitHeight: Math.min(column.implicitHeight + 24 + 16 + keyboard, maxHeight)

    // Enter: the proof is confirmed when it can be.
    function accept() {
        if (sheet.controller && sheet.controller.canConfirm)
            sheet.app.navigator.close(sheet.request, sheet.controller.result())
    }

    function tint(name, otherwise) {
        return name === "mint" ? Theme.mint : name === "amber" ? Theme.amber : otherwise
    }

    // The photo taken, as large as the window allows; a click or Escape closes it.
    Popup {
        id: large
        parent: T.Overlay.overlay
        x: (parent ? parent.width - width : 0) / 2
        y: (parent ? parent.height - height : 0) / 2
        width: parent ? parent.width - 48 : 0
        height: parent ? parent.height - 48 : 0
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { color: "black"; radius: Theme.dialogRadius }
        // The keyboard goes back to the sheet where it was.
        property Item focusBefore: null
        onAboutToShow: focusBefore = sheet.Window.window ? sheet.Window.window.activeFocusItem : null
        onClosed: if (focusBefore) focusBefore.forceActiveFocus()
        Image {
            objectName: "pod-photo-large"
            anchors.fill: parent
            anchors.margins: 8
            source: large.visible && sheet.controller ? sheet.controller.photoUrl : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
        }
        MouseArea {
            anchors.fill: parent
            onClicked: large.close()
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.bottomMargin: 16 + sheet.keyboard
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width - 48, 560)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            Label {
                objectName: "pod-title"
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.title
                font: Theme.titleLarge
            }

            TextField {
                id: code
                objectName: "pod-code"
                width: parent.width
                focus: true
                label: sheet.controller ? sheet.controller.codeLabel : ""
                // The numeric keyboard is asked for, but nothing typed is filtered out.
                inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                maximumLength: 6
                font.pixelSize: 24
                font.weight: 800
                font.letterSpacing: 6
                topPadding: 16
                bottomPadding: 12
                Component.onCompleted: if (sheet.controller) text = sheet.controller.code
                onTextChanged: if (sheet.controller) sheet.controller.code = text
            }

            CheckBox {
                objectName: "pod-cash"
                visible: sheet.controller ? sheet.controller.showCash : false
                width: parent.width
                leftPadding: 0
                text: sheet.controller ? sheet.controller.cashText : ""
                font.pixelSize: Theme.bodyLarge.pixelSize
                font.weight: 700
                checked: sheet.controller ? sheet.controller.collected : false
                onToggled: if (sheet.controller) sheet.controller.collected = checked
            }

            JobsCard {
                objectName: "pod-photo"
                width: parent.width
                clickable: sheet.controller ? !sheet.controller.takingPhoto : false
                icon: sheet.controller ? sheet.controller.photoIcon : ""
                iconColor: sheet.tint(sheet.controller ? sheet.controller.photoTint : "", Theme.primary)
                title: sheet.controller ? sheet.controller.photoText : ""
                subtitle: sheet.controller ? sheet.controller.photoHint : ""
                onClicked: sheet.controller.takePhoto()
                // The photo taken, small; a click shows it larger.
                trailing: Item {
                    readonly property bool shown: sheet.controller ? sheet.controller.photoUrl.toString() !== "" : false
                    visible: shown
                    implicitWidth: shown ? 56 : 0
                    implicitHeight: 56
                    Image {
                        objectName: "pod-photo-preview"
                        anchors.fill: parent
                        source: sheet.controller ? sheet.controller.photoUrl : ""
                        sourceSize.width: 112
                        sourceSize.height: 112
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        cache: false // the same file name holds each new photo
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: large.open()
                    }
                }
            }

            // While the location is off, a press asks for it again.
            JobsCard {
                objectName: "pod-location"
                width: parent.width
                clickable: sheet.controller ? sheet.controller.canRetryLocation : false
                icon: sheet.controller ? sheet.controller.locationIcon : ""
                iconColor: sheet.tint(sheet.controller ? sheet.controller.locationTint : "", Theme.amber)
                title: sheet.controller ? sheet.controller.locationText : ""
                titleWeight: 500
                subtitle: sheet.controller ? sheet.controller.locationHint : ""
                onClicked: sheet.controller.retryLocation()
                trailing: HudIcon {
                    visible: sheet.controller ? sheet.controller.canRetryLocation : false
                    implicitWidth: visible ? 22 : 0
                    implicitHeight: 22
                    name: "refresh"
                    color: Theme.amber
                }
            }

            // Mint with black text: the one green light of the delivery road.
            Button {
                id: confirm
                objectName: "pod-confirm"
                width: parent.width
                highlighted: true
                enabled: sheet.controller ? sheet.controller.canConfirm : false
                text: sheet.controller ? sheet.controller.confirmText : ""
                onClicked: sheet.app.navigator.close(sheet.request, sheet.controller.result())
                contentItem: Item {
                    implicitWidth: confirmRow.implicitWidth
                    implicitHeight: confirmRow.implicitHeight
                    Row {
                        id: confirmRow
                        anchors.centerIn: parent
                        spacing: 8
                        HudIcon {
                            width: 18
                            height: 18
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            color: "black"
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            topPadding: 2 * Theme.centreDrop(font, text) // level with the tick in every script
                            text: confirm.text
                            font: Theme.filledButtonFont
                            color: "black"
                        }
                    }
                }
                background: Rectangle {
                    implicitHeight: 48
                    radius: Theme.buttonRadius
                    color: confirm.down ? Qt.darker(Theme.mint, 1.15) : Theme.mint
                    FocusRing { control: confirm; border.color: Theme.mint }
                }
            }
        }
    }
}
