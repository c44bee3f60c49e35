// Drop-down lists: drawn as text inputs, with a menu-styled list.
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Delivery

T.ComboBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: Theme.inputPadding
    rightPadding: padding + (indicator ? indicator.width + spacing : 0)
    spacing: 6
    font: Theme.bodyLarge
    // Read as the choice it shows, as the toolkit names a drop-down list; the row's own label
    // says what is chosen.
    Accessible.name: displayText
    delegate: MenuItem {
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]) : modelData
        highlighted: control.highlightedIndex === index
        font.weight: control.currentIndex === index ? Font.Bold : Font.Normal
    }
    indicator: HudIcon {
        x: control.width - width - control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 20
        height: 20
        name: "chevron-down"
        color: Theme.muted
    }
    // The lists of this application are never typed into: the choice is shown as plain text.
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.displayText
        font: control.font
        color: Theme.onSurface
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 48
        radius: Theme.inputRadius
        color: Theme.inputFill
        border.width: control.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
        border.color: control.activeFocus ? Theme.primary : Theme.outline
        FocusRing { control: control }
    }
    popup: T.Popup {
        y: control.height + 4
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            // A list taller than the window scrolls; the bar shows there is more above or below.
            T.ScrollBar.vertical: ScrollBar {
                policy: parent && parent.height > 0 && parent.contentHeight > parent.height ? T.ScrollBar.AlwaysOn : T.ScrollBar.AsNeeded
            }
        }
        background: GlowBox {
            radius: Theme.menuRadius
            color: Theme.surface
            borderColor: Theme.menuOutline
            borderWidth: 1
        }
    }
}
