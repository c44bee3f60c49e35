// A hand-over code as the partner tells it: large lime figures, spaced, selectable. A code longer
// than its room (the service sends what it sends) wraps anywhere rather than run off the card.
import QtQuick
import Delivery

SelectableText {
    wrapMode: TextEdit.WrapAnywhere
    color: Theme.lime
    selectionColor: Theme.alpha(Theme.lime, 0.35)
    font.pixelSize: 22
    font.weight: 900
    font.letterSpacing: 2
}
