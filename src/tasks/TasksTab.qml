import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The tasks tab: the sections of the task list, the archive and the empty card.
// Only the open rows near the view are made, the archive's only while it is open.
// Rows take the keyboard: Tab reaches them, the arrows move between them,
// Space ticks, Return opens the details, Delete deletes, the menu key opens the row menu.
Item {
    id: tab
    required property QtObject app
    property alias model: tabModel
    // The row that is to take the focus back once it shows again (a ticked row moves).
    property string followKey: ""
    // The list, like the boards' home, scrolls itself: the shell gives the tab
    // the viewport's height.
    readonly property bool scrollsItself: true
    implicitHeight: 600

    // The project boards' home, while the page lists the boards (offered by
    // their area). Made the first time the boards show, or in the background a
    // while after the tab was made, and kept, hidden, while the list shows, as
    // the list is kept while the boards show.
    StepLoader {
        id: projectsPage
        objectName: "projectsPage"
        width: tab.width
        height: tab.height
        readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("page.projects"))
        property bool made: false
        ahead: !app.nav.showProjects
        Timer {
            interval: 4000
            running: !projectsPage.made
            onTriggered: projectsPage.made = true
        }
        active: (made || app.nav.showProjects) && viewUrl.toString() !== ""
        visible: active && app.nav.showProjects
        function reload() { if (source.toString() !== viewUrl.toString()) make(viewUrl, { app: tab.app }) }
        onViewUrlChanged: reload()
        Component.onCompleted: reload()
        onLoaded: {
            made = true
            item.width = Qt.binding(() => projectsPage.width)
            item.height = Qt.binding(() => projectsPage.height)
        }
    }

    TasksTabModel {
        id: tabModel
        store: app.tasks
        cloud: app.cloud
        onStatusReported: (code, raw, notice) => app.nav.showNotice("arrowshape.turn.up.left", notice)
    }

    // The row after (step 1) or before (-1) a row in the order shown: the open
    // rows, then the archive's while it is open. An open row away from the view
    // is scrolled to and made first. None past the ends.
    function rowNextTo(from, step) {
        const archived = []
        if (list.footerItem && list.footerItem.archiveShown)
            for (let i = 0, items = list.footerItem.archiveItems(); i < items.length; ++i) {
                const child = items[i]
                if (child.objectName === "taskRowFrame")
                    archived.push(child)
            }
        const at = from.ListView.view === list ? from.index : list.count + archived.indexOf(from)
        const to = at + step
        if (at < 0 || to < 0)
            return null
        if (to < list.count) {
            list.positionViewAtIndex(to, ListView.Contain)
            return list.itemAtIndex(to)
        }
        return archived[to - list.count] || null
    }
    function moveFocus(from, step) {
        const to = tab.rowNextTo(from, step)
        if (to)
            to.forceActiveFocus(Qt.TabFocusReason)
    }
    // Tab and Shift+Tab out of a row go to the row beside it in the order
    // shown (rows are made in any order as the list moves), past the last one
    // to what follows the list; within a row they move as usual. Whether the
    // key was taken.
    function tabFrom(frame, forward) {
        const focused = frame.Window.activeFocusItem
        const next = focused ? focused.nextItemInFocusChain(forward) : null
        for (let up = next; up; up = up.parent)
            if (up === frame)
                return false
        const to = tab.rowNextTo(frame, forward ? 1 : -1)
        if (to) {
            to.forceActiveFocus(Qt.TabFocusReason)
            return true
        }
        if (!forward)
            return list.headerItem !== null && list.headerItem.takeFocus()
        return list.footerItem !== null && list.footerItem.takeFocus()
    }

    ListView {
        id: list
        objectName: "tasksList"
        anchors.fill: parent
        visible: !app.nav.showProjects
        clip: true
        // Let go while the boards show; kept while the shell hides the tab.
        model: !app.nav.showProjects ? tabModel.rows : null
        delegate: rowDelegate
        keyNavigationEnabled: false
        cacheBuffer: 400
        // No current row: the list would hand the focus to it whenever it
        // changes, taking it from the field or the archive row that has it.
        currentIndex: -1
        onModelChanged: currentIndex = -1

        // Made after the first rows too, so that Tab into the tab reaches a row
        // first; Shift+Tab from the first row reaches the week card.
        Component {
            id: listHeader
            Column {
                width: list.width
                function takeFocus() { return weekCard.item !== null && weekCard.item.takeFocus !== undefined && weekCard.item.takeFocus() }
                // The week card, while its area offers it.
                Loader {
                    id: weekCard
                    objectName: "weekCardSlot"
                    width: parent.width
                    readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("block.weekCard"))
                    active: viewUrl.toString() !== ""
                    function reload() { if (source.toString() !== viewUrl.toString()) setSource(viewUrl, { app: tab.app }) }
                    onViewUrlChanged: reload()
                    Component.onCompleted: reload()
                    onLoaded: item.width = Qt.binding(() => weekCard.width)
                }
                Item { width: 1; height: weekCard.item ? 14 : 0 }
                EmptyCard {
                    objectName: "tasksEmptyCard"
                    visible: tabModel.empty
                    width: list.width
                    height: visible ? implicitHeight : 0
                    icon: "checklist"
                    title: qsTranslate("Dunmar", "Задач пока нет")
                    text: qsTranslate("Dunmar", "Здесь появятся задачи из ваших заметок и те, что передадут коллеги, — разложу их по дням.")
                }
            }
        }

        // Made after the first rows, so that Tab into the tab reaches a row first.
        Component.onCompleted: {
            header = listHeader
            footer = listFooter
        }

        Component {
            id: listFooter
            Column {
                width: list.width
                topPadding: 14
                bottomPadding: 24
                spacing: 14
                readonly property bool archiveShown: archiveList.visible
                function archiveItems() { return archiveRows.children }
                // The keyboard to the first control below the rows; false when none shows.
                function takeFocus() {
                    for (const control of [archiveToggle, screenshotEntry, developerEntry])
                        if (control.visible) {
                            control.forceActiveFocus(Qt.TabFocusReason)
                            return true
                        }
                    return false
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
                        Repeater { model: tabModel.hasArchive && tabModel.archiveOpen ? tabModel.archiveRows : null; delegate: rowDelegate }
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

                // The developer console over the tasks, while its area offers it.
                FlatButton {
                    id: developerEntry
                    objectName: "tasksDeveloperEntry"
                    visible: (ViewRegistry.names, ViewRegistry.has("cover.developer"))
                    width: parent.width
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTranslate("Dunmar", "Разработчик")
                    onClicked: app.developerOpen = true
                    Keys.onSpacePressed: app.developerOpen = true
                    Keys.onReturnPressed: app.developerOpen = true
                    contentItem: Rectangle {
                        implicitHeight: 56
                        radius: 16
                        color: Theme.deepSurface
                        border.width: developerEntry.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        Row {
                            anchors.centerIn: parent
                            spacing: 10
                            Symbol { name: "chevron.left.forwardslash.chevron.right"; size: 17; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Dunmar", "Разработчик")
                                textFormat: Text.PlainText
                                font: Theme.font(14, Font.Medium)
                                color: Theme.primaryText
                            }
                        }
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
            required property int index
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
                if (frame.activeFocus) {
                    const neighbour = tab.rowNextTo(frame, 1) || tab.rowNextTo(frame, -1)
                    if (neighbour)
                        neighbour.forceActiveFocus(Qt.TabFocusReason)
                }
                tabModel.remove(frame.key)
            }

            Keys.onSpacePressed: frame.toggle()
            Keys.onReturnPressed: taskRow.open = !taskRow.open
            Keys.onEnterPressed: taskRow.open = !taskRow.open
            Keys.onDeletePressed: frame.remove()
            Keys.onTabPressed: (event) => { event.accepted = tab.tabFrom(frame, true) }
            Keys.onBacktabPressed: (event) => { event.accepted = tab.tabFrom(frame, false) }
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
