// The file picker's dialog: one picture from the device, answered through `reply` (nothing when
// cancelled). The system's own dialog where there is one.
import QtQuick
import QtQuick.Dialogs
import QtCore

FileDialog {
    property var reply
    title: qsTr("Choose a photo")
    fileMode: FileDialog.OpenFile
    nameFilters: [qsTr("Pictures") + " (*.jpg *.jpeg *.png *.webp *.bmp *.heic)"]
    currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0]
    onAccepted: reply.finishWithFile(selectedFile)
    onRejected: reply.finish("")
}
