// A source under an answer: a small chip naming a help topic ("📖 " and its title at size 12)
// that opens that topic. A long title takes another line within `maxWidth` rather than being cut.
import QtQuick
import QtQuick.Templates as T
import Delivery

T.AbstractButton {
    id: chip
    property real maxWidth: 300

    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    width: Math.min(implicitWidth, maxWidth)
    implicitWidth: metrics.advanceWidth + 1 + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    font.pixelSize: 12
    Accessible.name: text

    TextMetrics { // the label's width on one line
        id: metrics
        font: chip.font
        text: chip.text
    }
    contentItem: Text {
        id: label
        textFormat: Text.PlainText
        width: chip.availableWidth
        wrapMode: Text.Wrap
        text: chip.text
        font: chip.font
        color: Theme.primary
    }
    background: Rectangle {
        radius: Theme.chipRadius
        color: chip.down || chip.hovered ? Theme.alpha(Theme.primary, 0.18) : Theme.chipBackground
        border.width: 1
        border.color: Theme.alpha(Theme.primary, 0.5)
        FocusRing { control: chip }
    }
}
