// The spinner at the top of a list while a pull (or F5, Ctrl+R, the wheel) fetches it again.
import QtQuick
import Hud

BusyIndicator {
    property bool active: false
    z: 1
    width: 32
    height: 32
    visible: active
    running: active
}
