import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// One task of a note's result: an empty circle, the title over its meta line
// (note, "срок предложен", the repeat label) and the priority badge. What it
// says comes from VoiceSheetModel.taskRow.
Item {
    id: row
    required property var task
    implicitHeight: Math.max(body.implicitHeight, 18) + 20

    Rectangle {
        id: circle
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: 18; height: 18; radius: 9
        color: "transparent"
        border.width: 1.5
        border.color: Theme.border
    }
    Column {
        id: body
        anchors { left: circle.right; leftMargin: 10; right: badge.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            objectName: "noteTaskTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: row.task.title
            textFormat: Text.PlainText
            font: Theme.font(14.5)
            color: Theme.primaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        FlowRow {
            objectName: "noteTaskMeta"
            width: parent.width
            spacing: 9
            lineSpacing: 3
            Text {
                visible: row.task.note !== ""
                width: Math.min(implicitWidth, body.width)
                text: row.task.note
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.font(11.5)
                color: Theme.dimText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                visible: row.task.suggested !== ""
                spacing: 4
                Symbol { name: "sparkle"; size: 12; color: Theme.accentText }
                Text {
                    text: row.task.suggested
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    color: Theme.accentText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Row {
                visible: row.task.repeat !== ""
                spacing: 4
                Symbol { name: "repeat"; size: 12; color: Theme.dimText }
                Text {
                    text: row.task.repeat
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    color: Theme.dimText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    PriorityBadge {
        id: badge
        objectName: "noteTaskBadge"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        priority: row.task.priority
        Accessible.role: Accessible.StaticText
        Accessible.name: priority === "urgent" ? qsTranslate("Dunmar", "Срочно")
            : priority === "important" ? qsTranslate("Dunmar", "Важно") : qsTranslate("Dunmar", "Потом")
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.line
    }
}
