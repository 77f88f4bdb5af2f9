import QtQuick
import Dunmar.Kit

// One command of the setup card: the command in a code box with its copy
// button, and a note under it (in the warning colour for a secret one).
Column {
    id: block
    property string command
    property bool secret: false
    property string note
    signal copy()
    spacing: 6
    SheetPalette { id: pal }

    Rectangle {
        width: block.width
        height: box.implicitHeight + 20
        radius: 12
        color: pal.code
        Row {
            id: box
            x: 10; y: 10
            width: parent.width - 20
            spacing: 8
            TextEdit {
                objectName: block.secret ? "connectCommand" : "command"
                width: box.width - copyButton.width - box.spacing
                text: block.command
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: Theme.monoFamily
                font.pointSize: 11.5
                color: pal.lightAccent
                Accessible.role: Accessible.StaticText
                Accessible.name: block.command
            }
            SheetButton {
                id: copyButton
                width: 32; height: 32
                ringRadius: 16
                text: block.secret ? qsTranslate("Dunmar", "Скопировать команду с ключом") : qsTranslate("Dunmar", "Скопировать")
                Accessible.description: block.command
                background: Rectangle { radius: 16; color: pal.well }
                contentItem: Symbol { name: "doc.on.doc"; size: 14; color: pal.accent }
                onClicked: block.copy()
            }
        }
    }
    Text {
        width: block.width
        text: block.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pointSize: 11.5
        color: block.secret ? pal.warning : pal.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
