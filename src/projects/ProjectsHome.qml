import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Projects.Models

// The list of boards inside the tasks page: "Новый проект", the empty card,
// one row per active board with its column chips. Only the rows in and near
// the view are made; Tab, Shift+Tab and the arrows walk the rows in their
// order, scrolling the next one into view first.
Item {
    id: home
    required property QtObject app
    implicitWidth: 420
    implicitHeight: 600

    ProjectsHomeModel {
        id: homeModel
        nav: app.nav
        store: app.projects
    }

    // Scrolls row i into view and gives it the keyboard (its last stop when
    // `last`). False when there is no such row.
    function focusRow(i, last) {
        if (i < 0 || i >= list.count)
            return false
        // A layout still pending would make the list ignore the request.
        list.forceLayout()
        list.positionViewAtIndex(i, ListView.Contain)
        const row = list.itemAtIndex(i)
        if (!row)
            return false
        // A row already made near the view is not always brought in by the list.
        if (row.y < list.contentY)
            list.contentY = row.y
        else if (row.y + row.height > list.contentY + list.height)
            list.contentY = row.y + row.height - list.height
        if (last)
            row.lastStop().forceActiveFocus(Qt.BacktabFocusReason)
        else
            row.takeFocus(Qt.TabFocusReason)
        return true
    }
    // The first item of the window's Tab order outside this page, going on
    // from `from`; null when nothing outside takes the focus.
    function outsideFrom(from, forward) {
        let seen = 0
        for (let next = from.nextItemInFocusChain(forward); next && next !== from && seen < 10000; next = next.nextItemInFocusChain(forward), ++seen) {
            let inside = false
            for (let up = next; up && !inside; up = up.parent)
                inside = up === home
            if (!inside)
                return next
        }
        return null
    }
    function leave(from, forward) {
        const to = outsideFrom(from, forward)
        if (to)
            to.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return to !== null
    }
    // Tab and Shift+Tab (Backtab, or Tab with Shift) out of a row: the next
    // row, or the previous one's last stop; before the first row "Новый
    // проект", past the last one what follows the page. Within a row they
    // move as usual. Whether the key was taken.
    function tabFrom(row, forward) {
        const focused = row.Window.activeFocusItem
        if (!forward && focused !== row) {
            // Back from the first chip: the row itself, not the chip it last had.
            if (!focused || focused !== row.firstChip())
                return false
            row.takeFocus(Qt.BacktabFocusReason)
            return true
        }
        if (forward) {
            const next = focused ? focused.nextItemInFocusChain(true) : null
            for (let up = next; up; up = up.parent)
                if (up === row)
                    return false
            return focusRow(row.index + 1, false) || leave(row.lastStop(), true)
        }
        if (focusRow(row.index - 1, true))
            return true
        list.positionViewAtBeginning()
        return list.headerItem !== null && list.headerItem.takeFocus(Qt.BacktabFocusReason)
    }

    // The row menu, one for the list, with the board it was opened for.
    PopupMenu {
        id: rowMenu
        objectName: "projectRowMenu"
        property string key: ""
        // The row that opened the menu from the keyboard takes the keyboard back.
        property Item origin: null
        onClosed: {
            if (origin && !origin.activeFocus)
                origin.forceActiveFocus(Qt.PopupFocusReason)
            origin = null
        }
        PopupMenuItem { text: qsTranslate("Dunmar", "В архив"); symbol: "archivebox"; onTriggered: homeModel.archive(rowMenu.key) }
        PopupMenuItem { text: qsTranslate("Dunmar", "Удалить"); symbol: "trash"; destructive: true; onTriggered: homeModel.remove(rowMenu.key) }
    }
    function openMenu(key, item, x, y, byKeyboard) {
        rowMenu.key = key
        rowMenu.origin = byKeyboard ? item : null
        rowMenu.popup(item, x, y)
    }

    // Reached only by Tab from what comes before the page: on to "Новый
    // проект", whichever rows are made.
    Item {
        objectName: "projectsEntry"
        activeFocusOnTab: true
        Accessible.ignored: true
        onActiveFocusChanged: if (activeFocus) list.headerItem.takeFocus(Qt.TabFocusReason)
    }

    ListView {
        id: list
        objectName: "projectsList"
        anchors.fill: parent
        clip: true
        spacing: 12
        cacheBuffer: 400
        keyNavigationEnabled: false
        // No current row: the list would hand the focus to it whenever it
        // changes.
        currentIndex: -1
        onModelChanged: currentIndex = -1
        model: homeModel.rows
        delegate: rowDelegate

        header: Column {
            width: list.width
            spacing: 12
            bottomPadding: homeModel.empty ? 0 : 12
            function takeFocus(reason) {
                createButton.forceActiveFocus(reason)
                return true
            }

            FlatButton {
                id: createButton
                objectName: "projectsCreate"
                width: parent.width
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Новый проект")
                onClicked: homeModel.creating = true
                Keys.onReturnPressed: homeModel.creating = true
                Keys.onSpacePressed: homeModel.creating = true
                Keys.onTabPressed: (event) => { event.accepted = (event.modifiers & Qt.ShiftModifier) ? home.leave(createButton, false) : home.focusRow(0, false) || home.leave(createButton, true) }
                Keys.onBacktabPressed: (event) => { event.accepted = home.leave(createButton, false) }
                onActiveFocusChanged: if (activeFocus) list.positionViewAtBeginning()
                contentItem: Rectangle {
                    implicitHeight: createRow.implicitHeight + 24
                    radius: 16
                    color: Theme.controlSurface
                    border.width: createButton.activeFocus ? 2 : 0
                    border.color: Theme.accent
                    Row {
                        id: createRow
                        x: 12; y: 12
                        spacing: 12
                        Rectangle {
                            width: 40; height: 40; radius: 20
                            color: Theme.selectedFill
                            Symbol { anchors.centerIn: parent; name: "plus"; size: 16; bold: true; color: Theme.accentText }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                text: qsTranslate("Dunmar", "Новый проект")
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                                color: Theme.primaryText
                            }
                            Text {
                                text: qsTranslate("Dunmar", "Разработка, дизайн, продажи, найм — или свои колонки")
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily; font.pixelSize: 12
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "projectsEmptyCard"
                visible: homeModel.empty
                width: parent.width
                height: emptyColumn.implicitHeight + 44
                radius: 20
                color: Theme.controlSurface
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTranslate("Dunmar", "Доски проектов")
                Column {
                    id: emptyColumn
                    x: 22; y: 22
                    width: parent.width - 44
                    spacing: 10
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTranslate("Dunmar", "Доски проектов")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTranslate("Dunmar", "Задачи по колонкам: что надо, что в работе, что готово. Карточку можно поручить человеку, приложить голосовое и файлы.")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                }
            }
        }
        footer: Item { width: list.width; height: 24 }
    }

    Component {
        id: rowDelegate
        FocusScope {
            id: rowItem
            required property var row
            required property string key
            required property int index
            objectName: "projectRow"
            width: ListView.view ? ListView.view.width : 0
            height: rowCard.height
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: row.accessibleName
            Accessible.onPressAction: homeModel.open(key)
            Keys.onReturnPressed: homeModel.open(key)
            Keys.onSpacePressed: homeModel.open(key)
            Keys.onMenuPressed: home.openMenu(key, rowItem, 20, 20, true)
            Keys.onUpPressed: home.focusRow(index - 1, false)
            Keys.onDownPressed: home.focusRow(index + 1, false)
            Keys.onTabPressed: (event) => { event.accepted = home.tabFrom(rowItem, !(event.modifiers & Qt.ShiftModifier)) }
            Keys.onBacktabPressed: (event) => { event.accepted = home.tabFrom(rowItem, false) }
            // The last stop of the row in the Tab order: its last chip, else the row.
            function lastStop() { return strip.visible && chips.count > 0 ? chips.itemAt(chips.count - 1) : rowItem }
            function firstChip() { return chips.count > 0 ? chips.itemAt(0) : null }
            // The keyboard to the row itself, whichever of its chips had it last.
            function takeFocus(reason) {
                for (let i = 0; i < chips.count; ++i)
                    chips.itemAt(i).focus = false
                forceActiveFocus(reason)
            }

            Rectangle {
                id: rowCard
                width: parent.width
                height: rowColumn.implicitHeight + 28
                radius: 18
                color: Theme.controlSurface
                border.width: rowItem.activeFocus ? 2 : 0
                border.color: Theme.accent
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: (mouse) => {
                        if (mouse.button === Qt.RightButton)
                            home.openMenu(rowItem.key, rowItem, mouse.x, mouse.y, false)
                        else
                            homeModel.open(rowItem.key)
                    }
                }
                Column {
                    id: rowColumn
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 10
                    Item {
                        width: parent.width
                        height: Math.max(34, titles.implicitHeight)
                        Rectangle {
                            id: badge
                            width: 34; height: 34; radius: 10
                            anchors.verticalCenter: parent.verticalCenter
                            color: Qt.rgba(Qt.color(rowItem.row.color).r, Qt.color(rowItem.row.color).g, Qt.color(rowItem.row.color).b, 0.15)
                            Symbol { anchors.centerIn: parent; name: rowItem.row.icon; size: 15; color: rowItem.row.color }
                        }
                        Column {
                            id: titles
                            anchors.left: badge.right; anchors.leftMargin: 10
                            anchors.right: rowMascot.shown ? rowMascot.left : chevron.left; anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: rowItem.row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.Medium
                                color: Theme.primaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                objectName: "projectCounts"
                                text: rowItem.row.counts
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily; font.pixelSize: 12
                                color: Theme.secondaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        // The board's mascot, reaching 6 points into the row's margins above and below.
                        ProjectMascot {
                            id: rowMascot
                            objectName: "projectRowMascot"
                            visible: shown
                            anchors.right: chevron.left; anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: implicitWidth; height: implicitHeight
                            icon: rowItem.row.icon
                            title: rowItem.row.name
                            mood: "idle"
                            size: 50
                            Accessible.ignored: true
                        }
                        Symbol {
                            id: chevron
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"; size: 12; bold: true
                            color: Theme.mutedText
                        }
                    }
                    Row {
                        id: strip
                        width: parent.width
                        spacing: 4
                        visible: rowItem.row.chips.length > 0
                        Repeater {
                            id: chips
                            model: rowItem.row.chips
                            FlatButton {
                                id: chip
                                required property var modelData
                                width: (strip.width - 4 * (rowItem.row.chips.length - 1)) / rowItem.row.chips.length
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.label
                                onClicked: homeModel.openColumn(rowItem.key, modelData.index)
                                Keys.onReturnPressed: homeModel.openColumn(rowItem.key, modelData.index)
                                Keys.onSpacePressed: homeModel.openColumn(rowItem.key, modelData.index)
                                // A control that takes Tab moves on by itself before its row hears the key.
                                Keys.onTabPressed: (event) => { event.accepted = home.tabFrom(rowItem, !(event.modifiers & Qt.ShiftModifier)) }
                                Keys.onBacktabPressed: (event) => { event.accepted = home.tabFrom(rowItem, false) }
                                contentItem: Column {
                                    topPadding: 4; bottomPadding: 4
                                    spacing: 3
                                    Rectangle {
                                        width: chip.width; height: 4; radius: 2
                                        color: rowItem.row.color
                                        opacity: chip.modelData.opacity
                                    }
                                    Text {
                                        width: chip.width
                                        text: chip.modelData.label
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily; font.pixelSize: 10
                                        color: chip.activeFocus ? Theme.primaryText : Theme.mutedText
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Reached only from what follows the page. The last row is brought in
    // once the focus has settled here: the list moves its rows meanwhile.
    Item {
        id: exitStop
        objectName: "projectsExit"
        activeFocusOnTab: true
        Accessible.ignored: true
        function enter() {
            if (exitStop.activeFocus && !home.focusRow(list.count - 1, true))
                list.headerItem.takeFocus(Qt.BacktabFocusReason)
        }
        onActiveFocusChanged: if (activeFocus) Qt.callLater(enter)
    }

    // Made only while it is up: a cover waiting in the window would take the
    // window's focus from whatever had it.
    Loader {
        parent: home.Window.contentItem
        anchors.fill: parent
        z: 50
        active: homeModel.creating
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("NewProjectSheet.qml")
            properties: ({ app: home.app })
            onDismissed: homeModel.creating = false
        }
    }
}
