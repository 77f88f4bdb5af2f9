import QtQuick
import Dunmar.Kit

// A chip of the week card: a symbol and a text in one colour on a capsule;
// the whole capsule takes clicks, Space and Return.
FlatButton {
    id: chip
    property string symbol
    property string label
    property color tint: Theme.secondaryText
    // The room for the text when the chip is given its width; -1: its natural width.
    property real textRoom: -1
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()
    contentItem: Rectangle {
        implicitWidth: row.implicitWidth + 24
        implicitHeight: 30
        radius: 15
        color: Theme.controlSurface
        border.width: chip.activeFocus ? 2 : 0
        border.color: Theme.accent
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 5
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 14; height: 14
                name: chip.symbol
                size: 11.5
                color: chip.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: chip.textRoom < 0 ? implicitWidth : Math.max(0, Math.min(implicitWidth, chip.textRoom))
                text: chip.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.font(12, Font.Medium)
                color: chip.tint
            }
        }
    }
}
