import QtQuick
import Dunmar.Kit

// The round badge of one award: its symbol, or the short text after "#",
// amber with a glow when received, dim otherwise.
Item {
    id: badge
    property string icon
    property bool done: false
    property real size: 52
    readonly property color amber: Theme.warningText
    readonly property bool textual: icon.startsWith("#")
    width: size
    height: size

    Rectangle { // the glow
        visible: badge.done
        anchors.centerIn: parent
        width: badge.size + 16
        height: width
        radius: width / 2
        color: Qt.rgba(badge.amber.r, badge.amber.g, badge.amber.b, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: badge.done ? Qt.rgba(badge.amber.r, badge.amber.g, badge.amber.b, 0.14) : Theme.controlSurface
        border.width: 1.2
        border.color: badge.done ? Qt.rgba(badge.amber.r, badge.amber.g, badge.amber.b, 0.5) : Theme.line
    }
    Text {
        objectName: "awardBadgeText"
        visible: badge.textual
        anchors.centerIn: parent
        width: badge.size - 8
        horizontalAlignment: Text.AlignHCenter
        text: badge.icon.slice(1)
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.bold: true
        font.pixelSize: badge.size * (badge.icon.length < 4 ? 0.38 : 0.3)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: font.pixelSize * 0.6
        color: badge.done ? badge.amber : Theme.dimText
    }
    Symbol {
        visible: !badge.textual
        anchors.centerIn: parent
        name: badge.icon
        size: badge.size * 0.46
        color: badge.done ? badge.amber : Theme.dimText
    }
}
