// The pages pushed over the first screen, made with the first of them. The mouse's back button
// asks to go back, as a page's own arrow does.
import QtQuick
import Hud

StackView {
    id: stack
    objectName: "pages"
    signal backRequested()
    visible: depth > 0

    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: stack.backRequested()
    }
}
