import QtQuick
import Dunmar.Kit
import Dunmar.Team.Models

// The board card of the assignments tab: four counters and the assignments
// that need attention first. It opens the full board, and the full board
// the team screen. Absent while nothing was handed out.
Item {
    id: card
    required property QtObject app
    property bool full: false
    property bool teamOpen: false
    visible: board.shown
    implicitHeight: visible ? surface.height : 0

    TeamLook { id: look }
    DelegationBoardModel { id: board; team: app.team }

    Rectangle {
        id: surface
        objectName: "delegationBoard"
        width: parent.width
        height: column.implicitHeight + 28
        radius: 18
        color: look.card
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTranslate("Dunmar", "Доска")

        // The whole card opens the full board.
        MouseArea { anchors.fill: parent; onClicked: card.full = true }

        Column {
            id: column
            x: 14; y: 14
            width: parent.width - 28
            spacing: 10

            Item {
                width: parent.width
                height: allButton.implicitHeight
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Symbol { name: "rectangle.3.group"; size: 15; color: look.primaryText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTranslate("Dunmar", "Доска")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                        color: look.primaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                TeamButton {
                    id: allButton
                    objectName: "boardAll"
                    anchors.right: parent.right
                    text: qsTranslate("Dunmar", "Вся доска")
                    onClicked: card.full = true
                    contentItem: Text {
                        text: allButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.Medium
                        color: look.lightAccent
                    }
                }
            }

            BoardCounters {
                width: parent.width
                items: board.counters
                fill: look.innerSurface
                look: look
            }

            Rectangle {
                visible: board.topRows.length > 0
                width: parent.width
                height: visible ? topColumn.implicitHeight + 8 : 0
                radius: 14
                color: look.innerSurface
                Column {
                    id: topColumn
                    x: 12; y: 4
                    width: parent.width - 24
                    Repeater {
                        model: board.topRows
                        delegate: BoardRow {
                            required property var modelData
                            width: topColumn.width
                            row: modelData
                            look: look
                        }
                    }
                }
            }
        }
    }

    // The covers, made only while they are up.
    Loader {
        parent: card.Window.window ? card.Window.window.contentItem : card
        anchors.fill: parent
        z: 50
        active: card.full
        sourceComponent: LayeredCover {
            id: boardCover
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("BoardSheet.qml")
            properties: ({ app: card.app })
            onDismissed: { card.full = false; allButton.forceActiveFocus() }
            Connections {
                target: boardCover.item
                function onOpenTeam() { card.full = false; teamLater.restart() }
            }
        }
    }
    Timer {
        id: teamLater
        interval: 400
        onTriggered: card.teamOpen = true
    }
    Loader {
        parent: card.Window.window ? card.Window.window.contentItem : card
        anchors.fill: parent
        z: 50
        active: card.teamOpen
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("TeamSheet.qml")
            properties: ({ app: card.app })
            onDismissed: { card.teamOpen = false; allButton.forceActiveFocus() }
        }
    }
}
