import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Briefings.Progress.Models

// The ten awards in two columns: each badge with its title and what it is
// given for, and either its progress ("3 из 10") or "Получено". The arrows
// and the page keys scroll; Escape and "Закрыть" close it (the frame).
Item {
    id: sheet
    objectName: "awardsSheet"
    required property QtObject app
    readonly property color amber: Theme.warningText
    signal dismiss()

    // The keyboard scrolls the sheet from the start.
    Component.onCompleted: scroll.forceActiveFocus()

    ProgressModel {
        id: progress
        tasks: sheet.app ? sheet.app.tasks : null
        reminders: sheet.app ? sheet.app.reminders : null
        meetings: sheet.app ? sheet.app.meetings : null
        team: sheet.app ? sheet.app.team : null
        people: sheet.app ? sheet.app.people : null
    }

    Flickable {
        id: scroll
        objectName: "awardsScroll"
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        focus: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
        function scrollBy(dy) { contentY = Math.max(0, Math.min(Math.max(0, contentHeight - height), contentY + dy)) }
        Keys.onUpPressed: scrollBy(-40)
        Keys.onDownPressed: scrollBy(40)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_PageDown) { scrollBy(height - 40); event.accepted = true }
            else if (event.key === Qt.Key_PageUp) { scrollBy(-(height - 40)); event.accepted = true }
        }

        Column {
            id: content
            x: 20
            y: 24
            width: scroll.width - 40
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, mascot.visible ? mascot.height : 0)
                Column {
                    id: heading
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (mascot.visible ? mascot.width + 12 : 0)
                    spacing: 4
                    Text {
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        text: qsTranslate("Dunmar", "Награды")
                        textFormat: Text.PlainText
                        font: Theme.font(26, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "awardsStreakLine"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: progress.awardsLine
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.secondaryText
                    }
                }
                Mascot {
                    id: mascot
                    visible: MascotSettings.shown
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    mood: "proud"
                    size: 70
                    height: 56
                }
            }

            Grid {
                id: grid
                width: parent.width
                columns: 2
                columnSpacing: 10
                rowSpacing: 10
                readonly property real cell: Math.max(10, (width - columnSpacing) / 2)
                Repeater {
                    model: progress.awards
                    delegate: Rectangle {
                        id: cell
                        objectName: "awardCell"
                        required property var modelData
                        readonly property bool received: modelData.received
                        width: grid.cell
                        height: cellColumn.implicitHeight + 28
                        radius: 16
                        color: Theme.deepSurface
                        border.width: 1
                        border.color: received ? Qt.rgba(sheet.amber.r, sheet.amber.g, sheet.amber.b, 0.35) : Theme.line
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ": " + (received ? qsTranslate("Dunmar", "Получено")
                                                                            : modelData.count + qsTranslate("Dunmar", " из ") + modelData.target)
                        Column {
                            id: cellColumn
                            x: 10
                            y: 14
                            width: parent.width - 20
                            spacing: 8
                            AwardBadge {
                                anchors.horizontalCenter: parent.horizontalCenter
                                icon: cell.modelData.icon
                                done: cell.received
                                size: 52
                            }
                            Text {
                                objectName: "awardTitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 11
                                font: Theme.font(14, Font.Medium)
                                color: cell.received ? Theme.primaryText : Theme.secondaryText
                            }
                            Text {
                                width: parent.width
                                height: fontMetrics.height * 2
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: Theme.font(11.5)
                                color: Theme.mutedText
                                FontMetrics { id: fontMetrics; font: Theme.font(11.5) }
                            }
                            Item {
                                width: parent.width
                                height: 26
                                Column {
                                    visible: !cell.received
                                    anchors.centerIn: parent
                                    width: parent.width
                                    spacing: 5
                                    ProgressBar {
                                        width: parent.width
                                        height: 3
                                        value: cell.modelData.target > 0 ? cell.modelData.count / cell.modelData.target : 0
                                    }
                                    Text {
                                        objectName: "awardProgress"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: cell.modelData.count + qsTranslate("Dunmar", " из ") + cell.modelData.target
                                        textFormat: Text.PlainText
                                        font.family: Theme.monoFamily
                                        font.pixelSize: 11
                                        color: Theme.mutedText
                                    }
                                }
                                Row {
                                    objectName: "awardReceived"
                                    visible: cell.received
                                    anchors.centerIn: parent
                                    height: 21
                                    spacing: 4
                                    Symbol { name: "checkmark"; size: 11; color: sheet.amber; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: qsTranslate("Dunmar", "Получено")
                                        textFormat: Text.PlainText
                                        font: Theme.font(11, Font.Medium)
                                        color: sheet.amber
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
