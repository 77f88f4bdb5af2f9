import QtQuick
import QtQuick.Controls
import Dunmar.Kit
import Dunmar.Tasks
import Dunmar.Model

// The tasks tab: the sections of the task list, the archive and the empty card.
Item {
    id: tab
    property alias model: tabModel
    implicitHeight: stack.implicitHeight

    TasksTabModel {
        id: tabModel
        store: AppModel.tasks
        onStatusReported: (code, raw, notice) => AppModel.showNotice("arrowshape.turn.up.left", notice)
    }

    Column {
        id: stack
        width: tab.width
        spacing: 14
        visible: !AppModel.showProjects

        EmptyCard {
            visible: tabModel.empty
            width: parent.width
            icon: "checklist"
            title: qsTranslate("Dunmar", "Задач пока нет")
            text: qsTranslate("Dunmar", "Нажмите микрофон внизу и расскажите, что нужно сделать, — разложу по дням.")
        }

        Repeater {
            model: tabModel.sections
            delegate: sectionView
        }

        Item {
            visible: tabModel.hasArchive
            width: parent.width
            height: archiveToggle.height
            Row {
                id: archiveToggle
                spacing: 6
                Symbol { name: "archivebox"; size: 16; color: Theme.mutedText }
                Text {
                    text: qsTranslate("Dunmar", "Архив · ") + tabModel.archiveCount
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Theme.mutedText
                }
                Symbol {
                    name: "chevron.down"; size: 16; color: Theme.mutedText
                    rotation: tabModel.archiveOpen ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 250 } }
                }
            }
            MouseArea { anchors.fill: archiveToggle; onClicked: tabModel.archiveOpen = !tabModel.archiveOpen }
        }

        Loader {
            active: tabModel.hasArchive && tabModel.archiveOpen
            width: parent.width
            sourceComponent: sectionView
            property var modelData: tabModel.archive
        }
    }

    Component {
        id: sectionView
        Column {
            required property var modelData
            width: stack.width

            Item {
                width: parent.width
                height: header.implicitHeight

                Row {
                    id: header
                    leftPadding: 4; topPadding: 2; bottomPadding: 6
                    spacing: 6
                    readonly property color tint: modelData.colorRole === "accent" ? Theme.accent
                                                : modelData.colorRole === "warning" ? Theme.urgentFill : Theme.mutedText
                    Symbol { visible: modelData.pinSymbol; name: "pin.fill"; size: 13; color: Theme.accent }
                    SectionLabel {
                        label: modelData.title
                        color: parent.tint
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: header.verticalCenter
                    text: modelData.count
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pointSize: 11
                    color: Theme.mutedText
                }
            }

            Rectangle {
                width: parent.width
                height: rows.implicitHeight
                radius: 16
                color: Theme.deepSurface
                clip: true
                Column {
                    id: rows
                    width: parent.width
                    Repeater {
                        model: modelData.rows
                        delegate: Item {
                            id: swipe
                            required property var modelData
                            width: rows.width
                            height: row.implicitHeight
                            TaskRow {
                                id: row
                                x: 12
                                width: parent.width - 24
                                row: swipe.modelData
                                onToggle: tabModel.toggleDone(swipe.modelData.id)
                                onReply: (status) => tabModel.reportStatus(swipe.modelData.id, status)
                                onLinkClicked: (url) => tabModel.openLink(url)
                            }
                            // Pin and delete, as the swipe row offers them.
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.RightButton
                                onClicked: actions.popup()
                            }
                            Menu {
                                id: actions
                                MenuItem {
                                    text: swipe.modelData.pinned ? qsTranslate("Dunmar", "Открепить") : qsTranslate("Dunmar", "Закрепить")
                                    onTriggered: tabModel.togglePin(swipe.modelData.id)
                                }
                                MenuItem {
                                    text: qsTranslate("Dunmar", "Удалить")
                                    onTriggered: tabModel.remove(swipe.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
