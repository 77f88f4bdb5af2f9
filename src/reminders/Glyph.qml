import QtQuick
import Dunmar.Reminders.Models

// A symbol from the bundled icon font, named by its ligature.
Text {
    property string name
    property real size: 14
    text: name
    textFormat: Text.PlainText
    font.family: "Material Icons"
    font.pixelSize: Math.round(size)
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
