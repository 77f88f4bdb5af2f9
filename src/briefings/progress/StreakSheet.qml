import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Briefings.Progress.Models

// The streak: how many days in a row something was closed, the best run, what
// a streak is, and the last two weeks day by day (today ringed). The arrows
// and the page keys scroll; Escape and "Закрыть" close it (the frame).
Item {
    id: sheet
    objectName: "streakSheet"
    required property QtObject app
    readonly property color amber: Theme.warningText
    signal dismiss()

    // The keyboard scrolls the sheet from the start.
    Component.onCompleted: scroll.forceActiveFocus()

    ProgressModel { id: progress }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        focus: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
        Keys.onUpPressed: scroll.contentY = Math.max(0, scroll.contentY - 40)
        Keys.onDownPressed: scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height, scroll.contentY + 40))

        Column {
            id: content
            x: 20
            y: 24
            width: scroll.width - 40
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, flame.implicitHeight)
                Column {
                    id: heading
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - flame.width - 12
                    spacing: 4
                    Text {
                        objectName: "streakTitle"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: progress.streakTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(26, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "streakBest"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: progress.bestLine
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.secondaryText
                    }
                }
                Symbol {
                    id: flame
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: progress.streak < 1 ? "flame" : "flame.fill"
                    size: 34
                    color: progress.streak < 1 ? Theme.mutedText : sheet.amber
                }
            }

            Text {
                width: parent.width
                text: qsTranslate("Dunmar", "Серия — сколько дней подряд вы закрываете хотя бы одно дело: задачу, напоминание или поручение. Пропустили день — серия начинается заново. За 7 и 30 дней подряд — награды.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font: Theme.font(14)
                color: Theme.secondaryText
            }

            Rectangle {
                width: parent.width
                height: weeks.implicitHeight + 28
                radius: 16
                color: Theme.deepSurface
                Column {
                    id: weeks
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 8
                    SectionLabel { label: qsTranslate("Dunmar", "Последние две недели") }
                    Grid {
                        id: grid
                        width: parent.width
                        columns: 7
                        columnSpacing: 6
                        rowSpacing: 8
                        readonly property real cell: Math.max(10, (width - 6 * columnSpacing) / 7)
                        Repeater {
                            model: progress.days
                            delegate: Column {
                                objectName: "streakDay"
                                required property var modelData
                                width: grid.cell
                                spacing: 4
                                Accessible.name: modelData.key + (modelData.done ? " ✓" : "")
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.weekday
                                    textFormat: Text.PlainText
                                    font: Theme.font(10.5)
                                    color: Theme.mutedText
                                }
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 34
                                    height: 34
                                    radius: 17
                                    color: modelData.done ? Qt.rgba(sheet.amber.r, sheet.amber.g, sheet.amber.b, 0.18) : Theme.controlSurface
                                    border.width: modelData.today ? 1.5 : 1
                                    border.color: modelData.today ? Theme.primaryText
                                                : modelData.done ? Qt.rgba(sheet.amber.r, sheet.amber.g, sheet.amber.b, 0.6) : Theme.line
                                    Symbol {
                                        visible: modelData.done
                                        anchors.centerIn: parent
                                        name: "flame.fill"
                                        size: 13
                                        color: sheet.amber
                                    }
                                    Text {
                                        visible: !modelData.done
                                        anchors.centerIn: parent
                                        text: modelData.day
                                        textFormat: Text.PlainText
                                        font.family: Theme.monoFamily
                                        font.pixelSize: 11
                                        color: Theme.mutedText
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Row {
                objectName: "streakHint"
                visible: !progress.todayMarked
                width: parent.width
                spacing: 6
                Symbol { name: "info.circle"; size: 13; color: sheet.amber; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    width: parent.width - 19
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Сегодня ещё ничего не закрыто — отметьте любое дело, и серия продолжится")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(13)
                    color: sheet.amber
                }
            }
        }
    }
}
