import QtQuick
import Dunmar.Kit

// One message of a support conversation: on the trailing side in the accent
// when `trailing`, on the leading side on the card otherwise. The text is the
// peer's and shows as plain text.
Item {
    id: bubble
    required property var row
    property bool trailing: false
    property string sender: ""
    property real textSize: 14.5
    property real vPad: 9
    implicitHeight: card.height
    Accessible.role: Accessible.StaticText
    Accessible.name: (sender !== "" ? sender + ": " : "") + row.text + ", " + row.time

    readonly property color inkOnAccent: Theme.plain ? "white" : Theme.sheetBackground

    Rectangle {
        id: card
        readonly property real room: bubble.width - 50
        width: Math.min(room, Math.max(body.implicitWidth, time.implicitWidth, label.visible ? label.implicitWidth : 0) + 26)
        height: column.implicitHeight + 2 * bubble.vPad
        x: bubble.trailing ? bubble.width - width : 0
        radius: 18
        color: bubble.trailing ? Theme.accent : Theme.controlSurface
        Column {
            id: column
            x: 13; y: bubble.vPad
            width: card.width - 26
            spacing: 3
            Text {
                id: label
                visible: bubble.sender !== ""
                text: bubble.sender
                textFormat: Text.PlainText
                font: Theme.font(11.5, Font.Medium)
                color: Theme.brandEnd
            }
            TextEdit {
                id: body
                width: Math.min(implicitWidth, card.room - 26)
                text: bubble.row.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Theme.font(bubble.textSize)
                color: bubble.trailing ? bubble.inkOnAccent : Theme.knob
                selectionColor: Theme.brandEnd
                horizontalAlignment: bubble.trailing ? TextEdit.AlignRight : TextEdit.AlignLeft
                anchors.right: bubble.trailing ? parent.right : undefined
            }
            Text {
                id: time
                text: bubble.row.time
                textFormat: Text.PlainText
                font: Theme.font(10.5)
                color: bubble.trailing ? Qt.rgba(bubble.inkOnAccent.r, bubble.inkOnAccent.g, bubble.inkOnAccent.b, 0.6) : Theme.dimText
                anchors.right: bubble.trailing ? parent.right : undefined
            }
        }
    }
}
