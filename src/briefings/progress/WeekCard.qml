import QtQuick
import Dunmar.Kit
import Dunmar.Briefings.Progress.Models

// The week card of the tasks tab: today's closed tasks against today's load,
// and three chips: the streak (opens the streak sheet), the awards (opens
// the awards sheet) and the week report (raised through the navigation).
// Tab reaches the chips; Space and Return press them.
Rectangle {
    id: card
    objectName: "weekCard"
    required property QtObject app
    property bool awardsOpen: false
    property bool streakOpen: false
    readonly property alias progress: progress
    readonly property color amber: Theme.warningText
    readonly property color lilac: Theme.accentText
    implicitHeight: column.implicitHeight + 24
    radius: 16
    color: Theme.deepSurface

    // Shift+Tab into the card: its last chip.
    function takeFocus() {
        reportChip.forceActiveFocus(Qt.BacktabFocusReason)
        return true
    }

    ProgressModel {
        id: progress
        tasks: card.app ? card.app.tasks : null
        reminders: card.app ? card.app.reminders : null
        meetings: card.app ? card.app.meetings : null
        team: card.app ? card.app.team : null
        people: card.app ? card.app.people : null
    }

    Column {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10

        Column {
            width: parent.width
            spacing: 6
            Item {
                width: parent.width
                height: doneLabel.implicitHeight
                Text {
                    id: doneLabel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: qsTranslate("Dunmar", "Выполнено")
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: Theme.secondaryText
                }
                // Done and total, each rolling to a changed count.
                Row {
                    objectName: "weekCardCount"
                    readonly property string text: doneCount.text + slash.text + totalCount.text
                    Accessible.role: Accessible.StaticText
                    Accessible.name: progress.todayDone + " / " + progress.todayTotal
                    anchors.right: parent.right
                    anchors.verticalCenter: doneLabel.verticalCenter
                    RollingNumber {
                        id: doneCount
                        objectName: "weekCardDone"
                        Accessible.ignored: true
                        value: progress.todayDone
                        font.family: Theme.monoFamily
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                    Text {
                        id: slash
                        Accessible.ignored: true
                        text: " / "
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                    RollingNumber {
                        id: totalCount
                        objectName: "weekCardTotal"
                        Accessible.ignored: true
                        value: progress.todayTotal
                        font.family: Theme.monoFamily
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                }
            }
            ProgressBar {
                objectName: "weekCardBar"
                width: parent.width
                height: 4
                glow: true
                value: progress.todayFraction
            }
        }

        Row {
            id: chips
            width: parent.width
            spacing: 8
            readonly property real shared: (width - streakChip.width - 2 * spacing) / 2
            WeekChip {
                id: streakChip
                objectName: "streakChip"
                symbol: progress.streak < 1 ? "flame" : "flame.fill"
                label: progress.streakChip
                tint: progress.streak < 1 ? Theme.secondaryText : card.amber
                onClicked: card.streakOpen = true
            }
            WeekChip {
                objectName: "awardsChip"
                width: chips.shared
                textRoom: width - 24 - 19
                symbol: "rosette"
                label: progress.awardsReceived + qsTranslate("Dunmar", " из ") + progress.awardsTotal
                tint: card.lilac
                onClicked: card.awardsOpen = true
            }
            WeekChip {
                id: reportChip
                objectName: "reportChip"
                width: chips.shared
                textRoom: width - 24 - 19
                symbol: "chart.bar.doc.horizontal"
                label: qsTranslate("Dunmar", "Отчёт")
                tint: card.lilac
                onClicked: if (card.app) card.app.nav.weekReportRoute = true
            }
        }
    }

    // Made only while up, over the whole window.
    Loader {
        parent: card.Window.contentItem
        anchors.fill: parent
        z: 50
        active: card.streakOpen
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("StreakSheet.qml")
            properties: ({ app: card.app })
            onDismissed: card.streakOpen = false
        }
    }
    Loader {
        parent: card.Window.contentItem
        anchors.fill: parent
        z: 50
        active: card.awardsOpen
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("AwardsSheet.qml")
            properties: ({ app: card.app })
            onDismissed: card.awardsOpen = false
        }
    }
}
