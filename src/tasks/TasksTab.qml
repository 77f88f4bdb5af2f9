import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The tasks tab: the sections of the task list, the archive and the empty card.
// Rows take the keyboard: Tab reaches them, the arrows move between them,
// Space ticks, Return opens the details, Delete deletes, the menu key opens the row menu.
Item {
    id: tab
    required property QtObject app
    property alias model: tabModel
    // The row that is to take the focus back once it shows again (a ticked row moves).
    property string followKey: ""
    implicitHeight: app.nav.showProjects ? projectsPage.implicitHeight : stack.implicitHeight

    // The project boards' home, while the page lists the boards (offered by their area).
    Loader {
        id: projectsPage
        objectName: "projectsPage"
        width: tab.width
        readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("page.projects"))
        active: app.nav.showProjects && viewUrl.toString() !== ""
        visible: active
        function reload() { if (source.toString() !== viewUrl.toString()) setSource(viewUrl, { app: tab.app }) }
        onViewUrlChanged: reload()
        Component.onCompleted: reload()
        onLoaded: item.width = Qt.binding(() => projectsPage.width)
    }

    TasksTabModel {
        id: tabModel
        store: app.tasks
        cloud: app.cloud
        onStatusReported: (code, raw, notice) => app.nav.showNotice("arrowshape.turn.up.left", notice)
    }

    // The rows on screen in order, open sections first, then the archive.
    function shownRows() {
        const out = []
        for (const list of [openRows, archiveList.visible ? archiveRows : null]) {
            if (!list)
                continue
            for (let i = 0; i < list.children.length; ++i)
                if (list.children[i].objectName === "taskRowFrame")
                    out.push(list.children[i])
        }
        return out
    }
    function moveFocus(from, step) {
        const rows = shownRows()
        const at = rows.indexOf(from)
        const to = at + step
        if (at >= 0 && to >= 0 && to < rows.length)
            rows[to].forceActiveFocus(Qt.TabFocusReason)
    }

    Column {
        id: stack
        width: tab.width
        spacing: 14
        visible: !app.nav.showProjects

        EmptyCard {
            objectName: "tasksEmptyCard"
            visible: tabModel.empty
            width: parent.width
            icon: "checklist"
            title: qsTranslate("Dunmar", "Задач пока нет")
            text: qsTranslate("Dunmar", "Здесь появятся задачи из ваших заметок и те, что передадут коллеги, — разложу их по дням.")
        }

        Column {
            id: openRows
            width: parent.width
            Repeater { model: tabModel.rows; delegate: rowDelegate }
        }

        FlatButton {
            id: archiveToggle
            objectName: "tasksArchiveToggle"
            visible: tabModel.hasArchive
            width: parent.width
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTranslate("Dunmar", "Архив · ") + tabModel.archiveCount
            onClicked: tabModel.archiveOpen = !tabModel.archiveOpen
            Keys.onSpacePressed: tabModel.archiveOpen = !tabModel.archiveOpen
            Keys.onReturnPressed: tabModel.archiveOpen = !tabModel.archiveOpen
            contentItem: Item {
                implicitHeight: toggleRow.implicitHeight + 16
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: archiveToggle.activeFocus ? 2 : 0
                    border.color: Theme.accent
                }
                Row {
                    id: toggleRow
                    anchors.centerIn: parent
                    spacing: 8
                    Symbol { name: "archivebox"; size: 16; color: Theme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Архив · ") + tabModel.archiveCount
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.mutedText
                    }
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.down"; size: 14; color: Theme.mutedText
                        rotation: tabModel.archiveOpen ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: 250 } }
                    }
                }
            }
        }

        Column {
            id: archiveList
            objectName: "tasksArchive"
            visible: tabModel.hasArchive && tabModel.archiveOpen
            width: parent.width
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Column {
                id: archiveRows
                width: parent.width
                Repeater { model: tabModel.archiveRows; delegate: rowDelegate }
            }
        }

        // Tasks from a picture: offered while the picture host is.
        FlatButton {
            id: screenshotEntry
            objectName: "tasksScreenshotEntry"
            visible: screenshotHost.viewUrl.toString() !== ""
            width: parent.width
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTranslate("Dunmar", "Из скриншота")
            onClicked: app.screenshots.chooseFile()
            Keys.onSpacePressed: app.screenshots.chooseFile()
            Keys.onReturnPressed: app.screenshots.chooseFile()
            contentItem: Rectangle {
                implicitHeight: 56
                radius: 16
                color: Theme.deepSurface
                border.width: screenshotEntry.activeFocus ? 2 : 0
                border.color: Theme.accent
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    Symbol { name: "text.viewfinder"; size: 17; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Из скриншота")
                        textFormat: Text.PlainText
                        font: Theme.font(14, Font.Medium)
                        color: Theme.primaryText
                    }
                }
            }
        }
    }

    // Drops, the file chooser and the cover of the picture-to-tasks flow.
    Loader {
        id: screenshotHost
        objectName: "screenshotHost"
        anchors.fill: parent
        readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("host.screenshots"))
        active: !app.nav.showProjects && viewUrl.toString() !== ""
        function reload() { if (source.toString() !== viewUrl.toString()) setSource(viewUrl, { app: tab.app }) }
        onViewUrlChanged: reload()
        Component.onCompleted: reload()
    }

    Component {
        id: rowDelegate
        // One task: its section's header when it opens the section, then the
        // row on its piece of the section's card.
        FocusScope {
            id: frame
            objectName: "taskRowFrame"
            required property var row
            required property string key
            width: parent ? parent.width : 0
            height: column.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.ListItem
            Accessible.name: frame.row.title

            function toggle() {
                // The task moves to or from the archive: the focus goes with it.
                if (frame.activeFocus)
                    tab.followKey = frame.key
                tabModel.toggleDone(frame.key)
            }
            Component.onCompleted: if (tab.followKey === frame.key) { tab.followKey = ""; frame.forceActiveFocus(Qt.OtherFocusReason) }
            function remove() {
                const next = tab.shownRows()
                const at = next.indexOf(frame)
                if (frame.activeFocus && at >= 0) {
                    const neighbour = next[at + 1] || next[at - 1]
                    if (neighbour)
                        neighbour.forceActiveFocus(Qt.TabFocusReason)
                }
                tabModel.remove(frame.key)
            }

            Keys.onSpacePressed: frame.toggle()
            Keys.onReturnPressed: taskRow.open = !taskRow.open
            Keys.onEnterPressed: taskRow.open = !taskRow.open
            Keys.onDeletePressed: frame.remove()
            Keys.onUpPressed: tab.moveFocus(frame, -1)
            Keys.onDownPressed: tab.moveFocus(frame, 1)
            Keys.onMenuPressed: actions.popup(frame, 24, frame.height / 2)

            Column {
                id: column
                width: parent.width

                Item {
                    visible: frame.row.sectionFirst === true
                    width: parent.width
                    height: visible ? header.implicitHeight : 0
                    Row {
                        id: header
                        leftPadding: 4; topPadding: 2; bottomPadding: 6
                        spacing: 6
                        readonly property color tint: frame.row.colorRole === "accent" ? Theme.accent
                                                    : frame.row.colorRole === "warning" ? Theme.overdueText : Theme.mutedText
                        Symbol { visible: frame.row.pinSymbol === true; name: "pin.fill"; size: 13; color: Theme.accent }
                        SectionLabel { label: frame.row.section; color: header.tint }
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: header.verticalCenter
                        text: frame.row.count
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.mutedText
                    }
                }

                Item {
                    // This row's piece of the section's card: rounded only at the section's ends.
                    width: parent.width
                    height: swipe.height
                    clip: true
                    Rectangle {
                        y: frame.row.sectionFirst ? 0 : -20
                        width: parent.width
                        height: parent.height + (frame.row.sectionFirst ? 0 : 20) + (frame.row.last ? 0 : 20)
                        radius: 16
                        color: Theme.deepSurface
                    }
                    SwipeRow {
                        id: swipe
                        width: parent.width
                        height: taskRow.implicitHeight
                        pinned: frame.row.pinned === true
                        surface: "transparent"
                        onPin: tabModel.togglePin(frame.key)
                        onRemove: frame.remove()
                        TaskRow {
                            id: taskRow
                            objectName: "taskRow"
                            x: 12
                            width: parent.width - 24
                            row: frame.row
                            onToggle: frame.toggle()
                            onReply: (status) => tabModel.reportStatus(frame.key, status)
                            onLinkClicked: (url) => tabModel.openLink(url)
                        }
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                            onClicked: (mouse) => actions.popup(mouse.x, mouse.y)
                        }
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

                Item { width: 1; height: frame.row.last ? 14 : 0 }
            }

            PopupMenu {
                id: actions
                PopupMenuItem {
                    text: frame.row.done ? qsTranslate("Dunmar", "Снять отметку") : qsTranslate("Dunmar", "Отметить сделанным")
                    symbol: frame.row.done ? "arrow.uturn.backward" : "checkmark"
                    onTriggered: frame.toggle()
                }
                PopupMenuItem {
                    text: frame.row.pinned ? qsTranslate("Dunmar", "Открепить") : qsTranslate("Dunmar", "Закрепить")
                    symbol: frame.row.pinned ? "pin.slash.fill" : "pin.fill"
                    onTriggered: tabModel.togglePin(frame.key)
                }
                PopupMenuItem {
                    text: qsTranslate("Dunmar", "Удалить")
                    symbol: "trash.fill"
                    destructive: true
                    onTriggered: frame.remove()
                }
            }
        }
    }
}
