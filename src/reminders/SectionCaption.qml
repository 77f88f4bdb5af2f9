import QtQuick
import Dunmar.Reminders.Models
import Dunmar.Kit

// A section caption in capitals.
Text {
    property string caption
    text: caption.toUpperCase()
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.letterSpacing: 1.1
}
