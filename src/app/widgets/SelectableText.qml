// Text the partner can select and copy (an address, a hand-over code). A screen reader reads it
// as text: the toolkit leaves a text edit out of what it tells one otherwise.
import QtQuick

TextEdit {
    textFormat: TextEdit.PlainText // an address is the customer's own words, shown as written
    readOnly: true
    selectByMouse: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.selectableText: true
}
