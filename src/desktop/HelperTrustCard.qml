import QtQuick
import Dunmar.Kit

// Whether the helper's keys reach it from every program: the status and, when
// they do not, how to call it from the desktop instead.
Rectangle {
    id: card
    property bool trusted: false
    property string line
    property string note
    property real lineSize: 14
    property real noteSize: 11.5
    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: Theme.controlSurface
    Accessible.role: Accessible.StaticText
    Accessible.name: line

    Row {
        id: content
        x: 14; y: 14
        width: parent.width - 28
        spacing: 12
        Symbol {
            id: mark
            name: card.trusted ? "checkmark.seal.fill" : "exclamationmark.triangle.fill"
            size: 20
            color: card.trusted ? Theme.accent : Theme.warningText
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: content.width - mark.width - content.spacing
            spacing: 2
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "trustLine"
                width: parent.width
                text: card.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: card.lineSize
                color: Theme.primaryText
            }
            Text {
                objectName: "trustNote"
                visible: text !== ""
                width: parent.width
                text: card.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: card.noteSize
                color: Theme.mutedText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
