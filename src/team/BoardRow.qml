import QtQuick
import Dunmar.Kit

// One assignment on a board: the person's letter, the title over its
// progress bar, and the status word with its icon.
Item {
    id: boardRow
    required property var row
    property TeamLook look: TeamLook {}
    implicitHeight: Math.max(30, column.implicitHeight) + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: row.title + ", " + row.word

    MemberInitials {
        id: badge
        anchors.verticalCenter: parent.verticalCenter
        width: 30; height: 30
        color: boardRow.look.accentTint
        letter: boardRow.row.initial
        weight: Font.DemiBold
        letterColor: boardRow.look.statusHighlight
    }
    Column {
        id: column
        anchors { left: badge.right; leftMargin: 10; right: status.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 5
        Text {
            width: parent.width
            text: boardRow.row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.font(13.5)
            color: boardRow.row.done ? boardRow.look.tertiaryText : boardRow.look.primaryText
        }
        Rectangle {
            width: parent.width
            height: 3
            radius: 1.5
            color: boardRow.look.quietFill
            Rectangle {
                width: parent.width * boardRow.row.progress
                height: parent.height
                radius: 1.5
                color: boardRow.look.tone(boardRow.row.tone)
            }
        }
    }
    Row {
        id: status
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 4
        Symbol { name: boardRow.row.icon; size: 11.5; color: boardRow.look.tone(boardRow.row.tone); anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: boardRow.row.word
            textFormat: Text.PlainText
            font: Theme.font(11.5)
            color: boardRow.look.tone(boardRow.row.tone)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
