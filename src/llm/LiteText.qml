import QtQuick
import Dunmar.Kit

// Plain text of the model views, named for assistive tools.
Text {
    property real size: 13
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: size
}
