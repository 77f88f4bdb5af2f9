import QtQuick
import Dunmar.Kit

// A symbol of the design by name, drawn from the icon font.
Text {
    property string name
    property real size: 14
    property bool bold: false
    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.family
    font.pixelSize: size * (bold ? 1.08 : 1)
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
