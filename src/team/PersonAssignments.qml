import QtQuick
import Dunmar.Kit
import Dunmar.Team.Models

// The person card's assignments of one person: the caption with the open
// count, then the first rows in a card. Takes no space while the person has
// none. A row takes the keyboard by Tab: Space ticks, Return sends.
Column {
    id: block
    required property QtObject app
    property string name
    objectName: "personAssignments"
    visible: assignments.shown
    height: visible ? implicitHeight : 0
    spacing: 8

    PersonAssignmentsModel {
        id: assignments
        team: block.app.team
        flow: block.app.delegations
        name: block.name
    }
    TeamLook { id: look }

    SectionLabel {
        objectName: "personAssignmentsCaption"
        label: assignments.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        width: block.width
        height: rowsColumn.implicitHeight
        radius: 16
        color: look.card
        Column {
            id: rowsColumn
            width: parent.width
            Repeater {
                model: assignments.rows
                Item {
                    id: frame
                    required property var modelData
                    width: rowsColumn.width
                    height: row.implicitHeight
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.title
                    Keys.onSpacePressed: assignments.toggleDone(modelData.id)
                    Keys.onReturnPressed: assignments.send(modelData.id)
                    Keys.onEnterPressed: assignments.send(modelData.id)
                    DelegationRow {
                        id: row
                        x: 12
                        width: parent.width - 24
                        row: frame.modelData
                        look: look
                        onToggle: assignments.toggleDone(frame.modelData.id)
                        onSend: assignments.send(frame.modelData.id)
                        onTapped: frame.forceActiveFocus(Qt.MouseFocusReason)
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 12
                        color: "transparent"
                        visible: frame.activeFocus
                        border.width: 2
                        border.color: Theme.accent
                    }
                }
            }
        }
    }
}
