import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The support row under the support chip: the icon disc, the title and its
// line, and a chevron or the count's badge. What it says comes from the list.
FlatButton {
    id: entry
    required property ChatHomeModel chats
    readonly property var row: chats.supportRow
    height: 66
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: chats.openSupport()
    contentItem: Rectangle {
        radius: 16
        color: Theme.deepSurface
        border.width: entry.visualFocus ? 2 : 0
        border.color: Theme.accent
        Rectangle {
            id: disc
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44; radius: 22
            color: Theme.accent
            Symbol { anchors.centerIn: parent; name: entry.row.icon; size: 16; color: Theme.onAccent }
        }
        Column {
            anchors.left: disc.right
            anchors.leftMargin: 12
            anchors.right: tail.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                width: parent.width
                text: entry.row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.font(15, entry.row.strong ? Font.DemiBold : Font.Medium)
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                text: entry.row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.font(13)
                color: entry.row.strong ? Theme.secondaryText : Theme.mutedText
            }
        }
        Item {
            id: tail
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(22, badge.implicitWidth + 14)
            height: 22
            Symbol {
                visible: !entry.row.strong
                anchors.centerIn: parent
                name: "chevron.right"
                size: 12
                color: Theme.dimText
            }
            Rectangle {
                visible: entry.row.strong
                anchors.fill: parent
                radius: 11
                color: Theme.accent
                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: entry.row.count
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(12, Font.DemiBold)
                    color: Theme.onAccent
                }
            }
        }
    }
}
