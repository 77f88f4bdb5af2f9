import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Team.Models

// The full board of assignments: every one, grouped by person, and for a
// member of a team the way on to the team screen.
FocusScope {
    id: sheet
    required property QtObject app
    signal dismiss()
    signal openTeam()

    TeamLook { id: look }
    DelegationBoardModel { id: board; team: app.team; listed: true }

    Rectangle { anchors.fill: parent; color: look.sheetBackground }

    ListView {
        id: list
        objectName: "boardSheetList"
        anchors.fill: parent
        clip: true
        model: board.rows
        reuseItems: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AlwaysOn }
        Accessible.role: Accessible.List
        Accessible.name: qsTranslate("Dunmar", "Все поручения")

        header: Column {
            x: 20
            width: list.width - 40
            topPadding: 24
            bottomPadding: 14
            spacing: 14
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, mascot.visible ? 46 : 0)
                Column {
                    id: titles
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: qsTranslate("Dunmar", "Доска поручений")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium
                        color: look.primaryText
                        Accessible.role: Accessible.Heading; Accessible.name: text
                    }
                    Text {
                        text: qsTranslate("Dunmar", "Кто принял, кто застрял, что сделано")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: look.secondaryText
                    }
                }
                Mascot {
                    id: mascot
                    visible: MascotSettings.shown
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    mood: "happy"
                    size: 60
                    height: 46
                }
            }
            TeamButton {
                id: teamButton
                objectName: "boardTeamButton"
                visible: app.cloud.inTeam
                width: parent.width
                height: 44
                ringRadius: 14
                text: qsTranslate("Dunmar", "Доска всей команды")
                onClicked: sheet.openTeam()
                background: Rectangle { radius: 14; color: look.accentTint }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { name: "person.3.fill"; size: 14; color: look.sheetAccent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: teamButton.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium
                            color: look.sheetAccent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
        footer: Item { width: 1; height: 24 }

        // A row, with its group's heading when it opens the group, on its
        // piece of the group's card.
        delegate: Item {
            id: entry
            required property var row
            required property string key
            x: 20
            width: list.width - 40
            height: entry.row.groupFirst ? piece.height + 14 : piece.height
            Item {
                id: piece
                y: entry.row.groupFirst ? 14 : 0
                width: parent.width
                height: (entry.row.groupFirst ? heading.height + 12 : 0) + boardRow.implicitHeight + (entry.row.groupLast ? 12 : 0)
                clip: true
                Rectangle {
                    y: entry.row.groupFirst ? 0 : -20
                    width: parent.width
                    height: parent.height + (entry.row.groupFirst ? 0 : 20) + (entry.row.groupLast ? 0 : 20)
                    radius: 16
                    color: look.card
                }
                Item {
                    id: heading
                    visible: entry.row.groupFirst
                    x: 12; y: 12
                    width: parent.width - 24
                    height: visible ? Math.max(person.implicitHeight, summary.implicitHeight) + 4 : 0
                    Text {
                        id: person
                        text: entry.row.person
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        width: parent.width - summary.implicitWidth - 8
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                        color: look.primaryText
                        Accessible.role: Accessible.Heading; Accessible.name: text
                    }
                    Text {
                        id: summary
                        anchors { right: parent.right; verticalCenter: person.verticalCenter }
                        text: entry.row.summary ?? ""
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: look.tertiaryText
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                    }
                }
                BoardRow {
                    id: boardRow
                    x: 12
                    y: entry.row.groupFirst ? heading.height + 12 : 0
                    width: parent.width - 24
                    row: entry.row
                    look: look
                }
            }
        }
    }
}
