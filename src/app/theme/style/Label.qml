// Text in the body style and the on-surface colour, always plain: labels show customers' names
// and addresses, the service's messages and the maker's help and placements, and a text that
// looks like markup must show its letters, not bold, colours or a picture fetched from anywhere.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Label {
    textFormat: Text.PlainText
    color: Theme.onSurface
    linkColor: Theme.primary
    font: Theme.bodyMedium
}
