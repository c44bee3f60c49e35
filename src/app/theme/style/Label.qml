// Text in the body style and the on-surface colour.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.Label {
    color: Theme.onSurface
    linkColor: Theme.primary
    font: Theme.bodyMedium
}
