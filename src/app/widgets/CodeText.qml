// A hand-over code as the partner tells it: large lime figures, spaced, selectable.
import QtQuick
import Delivery

SelectableText {
    color: Theme.lime
    selectionColor: Theme.alpha(Theme.lime, 0.35)
    font.pixelSize: 22
    font.weight: 900
    font.letterSpacing: 2
}
