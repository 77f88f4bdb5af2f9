import QtQuick
import Dunmar.Kit

// A small accent-tinted pill with a short statistic.
Rectangle {
    id: chip
    property string text
    property real size: 12
    readonly property real hPad: size < 12 ? 9 : 10
    readonly property real vPad: size < 12 ? 4 : 5
    implicitWidth: label.implicitWidth + 2 * hPad
    implicitHeight: label.implicitHeight + 2 * vPad
    radius: 8
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: chip.size
        color: Theme.accentText
    }
}
