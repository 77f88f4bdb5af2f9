import QtQuick
import Dunmar.Kit

// The icon tile and the two lines of a settings row; `lit` for the row of the
// open page, `strong` for a subtitle that carries a counter.
Row {
    id: label
    property string icon
    property string title
    property string subtitle
    property bool lit: false
    property bool strong: false
    property real textWidth: 0
    spacing: 12

    Rectangle {
        width: 30; height: 30; radius: 8
        anchors.verticalCenter: parent.verticalCenter
        color: label.lit ? Theme.urgentFill : Theme.selectedFill
        Symbol {
            anchors.centerIn: parent
            name: label.icon
            size: 14
            color: label.lit ? Theme.accentText : Theme.brandEnd
        }
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: label.textWidth
        spacing: 1
        Text {
            width: parent.width
            text: label.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: label.lit ? Font.Medium : Font.Normal
            color: Theme.knob
        }
        Text {
            width: parent.width
            text: label.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: label.strong ? Theme.accentText : Theme.mutedText
        }
    }
}
