import QtQuick
import Dunmar.Kit

// A small upper-case caption over a group of rows.
Text {
    property string label
    text: label.toUpperCase()
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.letterSpacing: 1.1
    color: Theme.mutedText
}
