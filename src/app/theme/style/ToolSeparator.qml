// Dividers: outline colour, 1 unit thick, in either direction.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ToolSeparator {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: vertical ? 6 : 2
    verticalPadding: vertical ? 2 : 6
    contentItem: Rectangle {
        implicitWidth: control.vertical ? Theme.dividerThickness : 24
        implicitHeight: control.vertical ? 24 : Theme.dividerThickness
        color: Theme.divider
    }
}
