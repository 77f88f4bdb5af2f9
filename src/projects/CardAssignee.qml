import QtQuick
import Dunmar.Kit
import Dunmar.Projects.Models

// "Кто делает": a chip per suggested name and the hand-over of the card to
// the chosen one; once handed over it points to the team tab.
Column {
    id: part
    required property QtObject app
    property string projectId
    property string cardId
    readonly property CardAssigneeModel model: assignee

    spacing: 8

    CardAssigneeModel {
        id: assignee
        store: part.app.projects
        team: part.app.team
        members: part.app.members
        people: part.app.people
        flow: part.app.delegations
        projectId: part.projectId
        cardId: part.cardId
    }

    SectionLabel { label: qsTranslate("Dunmar", "Кто делает") }

    Flow {
        width: parent.width
        spacing: 8
        visible: assignee.chips.length > 0
        Repeater {
            model: assignee.chips
            Chip {
                required property var modelData
                label: modelData.name
                on: modelData.on
                size: 13; hPad: 11; vPad: 6; radius: 14
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.checkable: true
                Accessible.checked: modelData.on
                onPicked: assignee.pick(modelData.name)
                Keys.onReturnPressed: assignee.pick(modelData.name)
                Keys.onSpacePressed: assignee.pick(modelData.name)
            }
        }
    }

    FlatButton {
        id: handOver
        objectName: "cardHandOver"
        visible: assignee.state === "ready"
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: assignee.handOverLabel
        onClicked: assignee.handOver()
        Keys.onReturnPressed: assignee.handOver()
        Keys.onSpacePressed: assignee.handOver()
        contentItem: Row {
            spacing: 6
            Symbol { name: "paperplane.fill"; size: 13; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: handOverText
                text: assignee.handOverLabel
                textFormat: Text.PlainText
                font: Theme.font(13.5, Font.Medium)
                color: Theme.accentText
                Rectangle {
                    visible: handOver.activeFocus
                    anchors { left: parent.left; right: parent.right; top: parent.bottom }
                    height: 1
                    color: Theme.accentText
                }
            }
        }
    }

    Row {
        visible: assignee.state === "handedOver"
        spacing: 6
        Symbol { name: "checkmark.circle"; size: 12.5; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "cardHandedOver"
            text: assignee.handedOverLabel
            textFormat: Text.PlainText
            font: Theme.font(12.5)
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
