import QtQuick
import Dunmar.Kit

// A title over its subtitle, both as given.
Column {
    id: block
    property string title
    property string subtitle
    property real size: 14.5
    spacing: 1
    Text {
        width: block.width
        text: block.title
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.font(block.size)
        color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        width: block.width
        visible: block.subtitle !== ""
        text: block.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.font(11.5)
        color: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
