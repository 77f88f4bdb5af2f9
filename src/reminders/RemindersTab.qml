import QtQuick
import Dunmar.Reminders.Models
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Tasks

// The reminders tab, one list: above the rows the quick input, then the
// sections, the archive of the day. Only the rows near the view are made.
Item {
    id: tab
    required property QtObject app
    property alias model: tabModel
    // The row that is to take the focus back once it shows again (a ticked row moves).
    property string followKey: ""
    // The tab scrolls its own list: the shell gives it the viewport's height.
    readonly property bool scrollsItself: true
    implicitHeight: 600
    implicitWidth: 420

    RemindersTabModel {
        id: tabModel
        nav: app.nav
        store: app.reminders
        tasks: app.tasks
        people: app.people
    }

    // The row after (step 1) or before (-1) a row in the order shown: the
    // sections' rows, then the archive's. A row away from the view is scrolled
    // to and made first. None past the ends.
    function rowNextTo(from, step) {
        const archived = []
        if (list.footerItem)
            for (let i = 0, items = list.footerItem.archiveItems(); i < items.length; ++i) {
                const child = items[i]
                if (child.objectName === "reminderRowFrame" && child.visible)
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
    // shown (rows are made in any order as the list moves); within a row they
    // move as usual. Whether the key was taken.
    function tabFrom(frame, forward) {
        const focused = frame.Window.activeFocusItem
        const next = focused ? focused.nextItemInFocusChain(forward) : null
        for (let up = next; up; up = up.parent)
            if (up === frame)
                return false
        const to = tab.rowNextTo(frame, forward ? 1 : -1)
        if (!to)
            return false
        to.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Component {
        id: rowDelegate
        // One reminder: its section's header when it opens the section, then
        // the row on its piece of the section's card.
        FocusScope {
            id: frame
            objectName: "reminderRowFrame"
            required property var row
            required property string key
            required property int index
            width: parent ? parent.width : 0
            height: column.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.ListItem
            Accessible.name: frame.row.title

            function remove() {
                if (frame.activeFocus) {
                    const neighbour = tab.rowNextTo(frame, 1) || tab.rowNextTo(frame, -1)
                    if (neighbour)
                        neighbour.forceActiveFocus(Qt.TabFocusReason)
                }
                tabModel.deleteItem(frame.key)
            }

            Keys.onSpacePressed: {
                // The reminder moves to or from the archive: the focus goes with it.
                tab.followKey = frame.key
                tabModel.toggleItem(frame.key)
            }
            Component.onCompleted: if (tab.followKey === frame.key) { tab.followKey = ""; frame.forceActiveFocus(Qt.OtherFocusReason) }
            Keys.onReturnPressed: tabModel.openEditor(frame.key)
            Keys.onEnterPressed: tabModel.openEditor(frame.key)
            Keys.onDeletePressed: frame.remove()
            Keys.onTabPressed: (event) => { event.accepted = tab.tabFrom(frame, true) }
            Keys.onBacktabPressed: (event) => { event.accepted = tab.tabFrom(frame, false) }
            Keys.onUpPressed: tab.moveFocus(frame, -1)
            Keys.onDownPressed: tab.moveFocus(frame, 1)
            Keys.onMenuPressed: actions.popup(frame, 24, frame.height / 2)

            Column {
                id: column
                width: parent.width

                RowLayout {
                    visible: frame.row.sectionFirst === true
                    width: parent.width
                    Item { width: 4; height: 1 }
                    Symbol { visible: frame.row.sectionPinned === true; name: "pin.fill"; size: 10; color: RemindersLook.accent }
                    SectionLabel {
                        Layout.topMargin: 2; Layout.bottomMargin: 6
                        label: frame.row.section || ""
                        color: frame.row.headerRole === "overdue" ? RemindersLook.overdue
                             : frame.row.headerRole === "accent" ? RemindersLook.accent : RemindersLook.mutedText
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        Layout.rightMargin: 4
                        text: frame.row.countText || ""
                        textFormat: Text.PlainText
                        color: RemindersLook.mutedText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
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
                        color: RemindersLook.card
                    }
                    SwipeRow {
                        id: swipe
                        width: parent.width
                        height: reminderRow.implicitHeight
                        pinned: frame.row.pinned === true
                        surface: "transparent"
                        onPin: tabModel.pinItem(frame.key)
                        onRemove: frame.remove()
                        ReminderRow {
                            id: reminderRow
                            x: 12
                            width: parent.width - 24
                            view: frame.row
                            onToggle: tabModel.toggleItem(frame.key)
                            onOpen: tabModel.openEditor(frame.key)
                            onMenu: (x, y) => actions.popup(reminderRow, x, y)
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 12
                        color: "transparent"
                        visible: frame.activeFocus
                        border.width: 2
                        border.color: RemindersLook.accent
                    }
                }

                Item { width: 1; height: frame.row.last ? 14 : 0 }
            }

            PopupMenu {
                id: actions
                PopupMenuItem {
                    text: qsTranslate("Dunmar", "Открыть")
                    symbol: "pencil"
                    onTriggered: tabModel.openEditor(frame.key)
                }
                PopupMenuItem {
                    text: frame.row.done ? qsTranslate("Dunmar", "Снять отметку") : qsTranslate("Dunmar", "Отметить")
                    symbol: frame.row.done ? "arrow.uturn.backward" : "checkmark"
                    onTriggered: tabModel.toggleItem(frame.key)
                }
                PopupMenuItem {
                    text: frame.row.pinned ? qsTranslate("Dunmar", "Открепить") : qsTranslate("Dunmar", "Закрепить")
                    symbol: frame.row.pinned ? "pin.slash.fill" : "pin.fill"
                    onTriggered: tabModel.pinItem(frame.key)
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

    ListView {
        id: list
        objectName: "reminderList"
        anchors.fill: parent
        clip: true
        model: tabModel.rows
        delegate: rowDelegate
        keyNavigationEnabled: false
        cacheBuffer: 400
        // No current row: the list would hand the focus to it whenever it
        // changes, taking it from the field or the archive row that has it.
        currentIndex: -1
        onModelChanged: currentIndex = -1

        header: ColumnLayout {
            id: page
            width: list.width
            spacing: 14

            // Without access: the request alone.
            ColumnLayout {
                objectName: "accessPrompt"
                visible: !tabModel.access
                Layout.fillWidth: true
                spacing: 12
                EmptyCard {
                    Layout.fillWidth: true
                    icon: "bell.badge"
                    title: qsTranslate("Dunmar", "Нужен доступ к Напоминаниям")
                    text: qsTranslate("Dunmar", "Дунмар хранит напоминания в своих файлах календаря (.ics) — их могут читать и другие программы-календари.")
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: allow.implicitHeight + 26
                    radius: 12
                    color: RemindersLook.strongAccent
                    scale: allowArea.pressed ? 0.97 : 1
                    Text {
                        id: allow
                        anchors.centerIn: parent
                        text: qsTranslate("Dunmar", "Разрешить")
                        textFormat: Text.PlainText
                        color: RemindersLook.onStrongAccent
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    MouseArea { id: allowArea; anchors.fill: parent; onClicked: tabModel.requestAccess() }
                }
            }

            // The quick input.
            Rectangle {
                objectName: "inputCard"
                visible: tabModel.access
                Layout.fillWidth: true
                implicitHeight: inputColumn.implicitHeight + 24
                radius: 18
                color: RemindersLook.card
                border.width: 1
                border.color: tabModel.canAdd ? RemindersLook.readyBorder : RemindersLook.idleBorder
                Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.OutQuad } }

                ColumnLayout {
                    id: inputColumn
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14; anchors.topMargin: 12; anchors.bottomMargin: 12
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Symbol {
                            Layout.preferredWidth: 22
                            name: tabModel.listening ? "waveform" : "bell.badge"
                            size: 18
                            color: RemindersLook.accent
                        }
                        Item {
                            Layout.fillWidth: true
                            Layout.minimumHeight: 30
                            implicitHeight: Math.max(30, field.implicitHeight)
                            TextEdit {
                                id: field
                                objectName: "quickInput"
                                Accessible.role: Accessible.EditableText
                                Accessible.name: tabModel.prompt
                                anchors.left: parent.left; anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: tabModel.fieldText
                                readOnly: tabModel.listening
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                color: RemindersLook.primaryText
                                selectionColor: RemindersLook.strongAccent
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                onTextChanged: if (!tabModel.listening && text !== tabModel.input) tabModel.input = text
                                onActiveFocusChanged: tabModel.focused = activeFocus
                                // Tab moves the focus on instead of typing a tab.
                                Keys.onTabPressed: (event) => { const next = field.nextItemInFocusChain(true); if (next) next.forceActiveFocus(Qt.TabFocusReason) }
                                Keys.onBacktabPressed: (event) => { const prev = field.nextItemInFocusChain(false); if (prev) prev.forceActiveFocus(Qt.BacktabFocusReason) }
                                activeFocusOnTab: true
                                Keys.onReturnPressed: (event) => {
                                    if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) { event.accepted = false; return }
                                    tabModel.submit()
                                }
                                Text {
                                    visible: field.text === ""
                                    text: tabModel.prompt
                                    textFormat: Text.PlainText
                                    color: RemindersLook.mutedText
                                    font: field.font
                                }
                            }
                        }
                        Row {
                            visible: tabModel.trailing === "send"
                            spacing: 8
                            Rectangle {
                                width: 30; height: 30; radius: 15
                                color: RemindersLook.idleBorder
                                Accessible.name: qsTranslate("Dunmar", "Отменить")
                                Symbol { anchors.centerIn: parent; name: "xmark"; size: 14; color: RemindersLook.dim }
                                MouseArea { anchors.fill: parent; onClicked: tabModel.clearInput() }
                            }
                            Rectangle {
                                objectName: "sendButton"
                                width: 30; height: 30; radius: 15
                                color: RemindersLook.strongAccent
                                Symbol { anchors.centerIn: parent; name: "arrow.up"; size: 16; color: RemindersLook.onStrongAccent }
                                MouseArea { anchors.fill: parent; onClicked: tabModel.submit() }
                            }
                        }
                        Item {
                            visible: tabModel.trailing === "progress"
                            width: 30; height: 30
                            Rectangle {
                                id: polishRing
                                anchors.centerIn: parent
                                width: 16; height: 16; radius: 8
                                color: "transparent"
                                border.width: 2
                                border.color: RemindersLook.accent
                                RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: tabModel.polishing && polishRing.visible }
                            }
                        }
                        Rectangle {
                            visible: tabModel.trailing === "mic"
                            width: 30; height: 30; radius: 15
                            color: tabModel.listening ? RemindersLook.micListening : RemindersLook.micIdle
                            Accessible.name: tabModel.listening ? qsTranslate("Dunmar", "Готово") : qsTranslate("Dunmar", "Надиктовать")
                            Symbol {
                                anchors.centerIn: parent
                                name: tabModel.listening ? "stop.fill" : "mic.fill"
                                size: 16
                                color: tabModel.listening ? RemindersLook.onStrongAccent : RemindersLook.softAccent
                            }
                            MouseArea { anchors.fill: parent; onClicked: tabModel.toggleDictation() }
                        }
                    }

                    Text {
                        visible: tabModel.listenError !== ""
                        Layout.leftMargin: 31
                        text: tabModel.listenError
                        textFormat: Text.PlainText
                        color: RemindersLook.warning
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }

                    Flow {
                        objectName: "preview"
                        visible: tabModel.canAdd
                        Layout.fillWidth: true
                        Layout.leftMargin: 31
                        spacing: 6
                        Text {
                            text: qsTranslate("Dunmar", "Понял:")
                            textFormat: Text.PlainText
                            color: RemindersLook.mutedText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            topPadding: 4; bottomPadding: 4
                        }
                        Repeater {
                            model: tabModel.preview
                            Rectangle {
                                required property var modelData
                                radius: 7
                                width: chipRow.implicitWidth + 18
                                height: chipRow.implicitHeight + 8
                                color: modelData.style === "title" || modelData.style === "dim"
                                       ? RemindersLook.chipGround : Qt.rgba(RemindersLook.strongAccent.r, RemindersLook.strongAccent.g, RemindersLook.strongAccent.b, 0.14)
                                Row {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    readonly property color tint: modelData.style === "title" ? RemindersLook.primaryText
                                                                : modelData.style === "dim" ? RemindersLook.dim : RemindersLook.softAccent
                                    Symbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: modelData.icon
                                        size: 10.5
                                        color: chipRow.tint
                                    }
                                    Text {
                                        text: modelData.text
                                        textFormat: Text.PlainText
                                        color: chipRow.tint
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                        wrapMode: modelData.style === "title" ? Text.Wrap : Text.NoWrap
                                        maximumLineCount: 4
                                        width: modelData.style === "title" ? Math.min(implicitWidth, tab.width - 120) : implicitWidth
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item { Layout.fillWidth: true } // the gap above the rows
        }

        // Made after the first rows, so that Tab from the input reaches a row first.
        Component.onCompleted: footer = listFooter

        Component {
            id: listFooter
            ColumnLayout {
                width: list.width
                spacing: 14
                function archiveItems() { return archiveRows.children }

                Item { Layout.fillWidth: true } // the gap below the rows
                ArchiveToggle {
                    objectName: "remindersArchiveToggle"
                    visible: tabModel.access && tabModel.archiveCount > 0
                    Layout.fillWidth: true
                    label: tabModel.archiveLabel
                    open: tabModel.archiveOpen
                    onFlipped: tabModel.archiveOpen = !tabModel.archiveOpen
                }
                Column {
                    id: archiveRows
                    objectName: "reminderArchive"
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater { model: tabModel.archiveRows; delegate: rowDelegate }
                }

                EmptyCard {
                    objectName: "emptyCard"
                    Layout.fillWidth: true
                    visible: tabModel.access && tabModel.showEmpty
                    icon: "bell.fill"
                    title: qsTranslate("Dunmar", "Напоминаний нет")
                    text: qsTranslate("Dunmar", "Напишите сверху, например: «позвонить в ПЭК завтра в 10».")
                }
                Item { Layout.preferredHeight: 10 } // with the spacing, the room below the list
            }
        }
    }
}
