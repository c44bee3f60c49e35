// Dividers: outline colour, 1 unit thick.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.MenuSeparator {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    verticalPadding: 4
    contentItem: Rectangle {
        implicitWidth: 188
        implicitHeight: Theme.dividerThickness
        color: Theme.divider
    }
}
