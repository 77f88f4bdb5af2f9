import QtQuick
import Dunmar.Kit
import Dunmar.Briefings.Report.Models

// The activity card: the legend, then the stacked bars per day up to today,
// or a quiet line while there is nothing to show.
Rectangle {
    id: card
    required property WeekReportSheetModel report
    readonly property bool plain: Theme.plain
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: ReportLook.tone("card", plain)

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 10
        Row {
            spacing: 12
            Repeater {
                model: [
                    { name: qsTranslate("Dunmar", "Дела"), tone: "green" },
                    { name: qsTranslate("Dunmar", "Совещания"), tone: "accent" },
                    { name: qsTranslate("Dunmar", "Поручения"), tone: "lilac" }
                ]
                Row {
                    required property var modelData
                    spacing: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7; height: 7; radius: 3.5
                        color: ReportLook.tone(modelData.tone, card.plain)
                    }
                    Text {
                        text: modelData.name
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: ReportLook.tone("secondary", card.plain)
                    }
                }
            }
        }
        WeekActivityChart {
            objectName: "weekActivityChart"
            visible: !card.report.quiet
            width: parent.width
            height: visible ? 170 : 0
            tasks: card.report.tasks
            meetings: card.report.meetings
            assignments: card.report.assignments
            today: card.report.today
            letters: card.report.letters
            plain: card.plain
        }
        Text {
            objectName: "weekActivityQuiet"
            Accessible.role: Accessible.StaticText; Accessible.name: text
            visible: card.report.quiet
            width: parent.width
            topPadding: 6; bottomPadding: 6
            wrapMode: Text.Wrap
            text: qsTranslate("Dunmar", "Пока тихо — сделанные дела, совещания и закрытые поручения появятся здесь по дням.")
            textFormat: Text.PlainText
            font: Theme.font(12.5)
            color: ReportLook.tone("tertiary", card.plain)
        }
    }
}
