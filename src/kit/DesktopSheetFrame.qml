import QtQuick
import Dunmar.Kit

// The frame of every sheet and cover: dark background, a "Закрыть" capsule,
// content at most 900 points wide and centred. Escape is its layer's cancel.
FocusScope {
    id: frame
    default property alias content: holder.data
    signal dismiss()
    focus: true

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 14 + 30 + 4
        FlatButton {
            id: close
            objectName: "frameClose"
            anchors { right: parent.right; rightMargin: 18; top: parent.top; topMargin: 14 }
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Закрыть")
            onClicked: frame.dismiss()
            contentItem: Rectangle {
                implicitWidth: row.implicitWidth + 24
                implicitHeight: 30
                radius: 15
                color: Theme.controlSurface
                border.width: 1
                border.color: Theme.line
                Row {
                    id: row
                    anchors.centerIn: parent
                    spacing: 6
                    Symbol { name: "xmark"; size: 11; font.weight: Font.Bold; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTranslate("Dunmar", "Закрыть")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.secondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
    Item {
        id: holder
        anchors { top: header.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(900, frame.width)
    }
}
