import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Projects.Models

// One board: the back entry, the header, the add-card field and the strip of
// columns. Cards move by dragging a tile onto a column, by the tile's menu
// (right click or the menu key) and by Ctrl+Left / Ctrl+Right.
FocusScope {
    id: boardPage
    required property QtObject app
    property string projectId
    // The tile that takes the focus once it shows again (a moved card).
    property string followKey: ""
    signal dismiss()

    Keys.onEscapePressed: board.back()

    BoardModel {
        id: board
        nav: app.nav
        store: app.projects
        projectId: boardPage.projectId
    }

    // The members button and the pulls of a shared board while it is shown.
    BoardMembersModel {
        id: team
        store: app.projects
        sync: app.boards
        projectId: boardPage.projectId
        watching: boardPage.visible && team.shared
    }
    property bool membersOpen: false

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Component.onCompleted: {
        const column = board.takeOpenColumn()
        if (column >= 0)
            Qt.callLater(() => strip.showColumn(column))
        addField.forceActiveFocus()
    }
    Connections {
        target: board
        function onColumnChanged() { strip.showColumn(board.column) }
    }

    Column {
        id: top
        x: 16
        width: parent.width - 32
        topPadding: 12
        spacing: 10
        visible: board.exists

        FlatButton {
            id: backButton
            objectName: "boardBack"
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Проекты")
            onClicked: board.back()
            Keys.onReturnPressed: board.back()
            Keys.onSpacePressed: board.back()
            contentItem: Row {
                spacing: 6
                Symbol { name: "chevron.left"; size: 13; bold: true; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTranslate("Dunmar", "Проекты")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pixelSize: 14
                    color: backButton.activeFocus ? Theme.primaryText : Theme.accentText
                }
            }
        }

        Row {
            spacing: 10
            width: parent.width
            Symbol { name: board.icon; size: 16; color: board.color; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "boardName"
                width: parent.width - 40 - membersButton.width - (boardMascotFrame.visible ? boardMascotFrame.width + 10 : 0)
                text: board.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily; font.pixelSize: 22; font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // The board's mascot: proud once every card stands in the last column,
            // napping at night.
            Item {
                id: boardMascotFrame
                visible: boardMascot.shown
                width: boardMascot.implicitWidth
                height: 38
                anchors.verticalCenter: parent.verticalCenter
                ProjectMascot {
                    id: boardMascot
                    objectName: "boardMascot"
                    anchors.centerIn: parent
                    width: implicitWidth; height: implicitHeight
                    icon: board.icon
                    title: board.name
                    mood: board.proud ? "proud" : "idle"
                    size: 46
                    nightNap: true
                    Accessible.ignored: true
                }
            }
            FlatButton {
                id: membersButton
                objectName: "boardMembers"
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: team.shared ? qsTranslate("Dunmar", "Участники проекта") + ": " + team.buttonLabel
                                             : qsTranslate("Dunmar", "Участники проекта")
                onClicked: boardPage.membersOpen = true
                Keys.onReturnPressed: boardPage.membersOpen = true
                Keys.onSpacePressed: boardPage.membersOpen = true
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Row {
                    spacing: 5
                    Symbol { name: "person.2"; size: 13; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: team.buttonLabel
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: membersButton.activeFocus ? Theme.primaryText : Theme.accentText
                    }
                }
            }
        }

        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                width: parent.width - 52
                height: 44
                radius: 12
                color: Theme.controlSurface
                border.width: addField.activeFocus ? 1 : 0
                border.color: Theme.accent
                TextInput {
                    id: addField
                    objectName: "boardAddField"
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: board.newCard
                    onTextEdited: board.newCard = text
                    font.family: Theme.fontFamily; font.pixelSize: 15
                    color: Theme.primaryText
                    selectionColor: Theme.accent
                    clip: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: board.prompt
                    Keys.onReturnPressed: board.addCard()
                    Keys.onEnterPressed: board.addCard()
                    // Down reaches the first card of the chosen column.
                    Keys.onDownPressed: boardPage.focusTile(board.column, 0)
                    Text {
                        visible: addField.text === ""
                        text: board.prompt
                        textFormat: Text.PlainText
                        font: addField.font
                        color: Theme.mutedText
                    }
                }
            }
            PressButton {
                id: addButton
                objectName: "boardAddButton"
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Добавить карточку")
                onClicked: if (!board.addCard()) addField.forceActiveFocus()
                Keys.onReturnPressed: if (!board.addCard()) addField.forceActiveFocus()
                Keys.onSpacePressed: if (!board.addCard()) addField.forceActiveFocus()
                contentItem: Rectangle {
                    implicitWidth: 44; implicitHeight: 44; radius: 12
                    color: Theme.accent
                    border.width: addButton.activeFocus ? 2 : 0
                    border.color: Theme.primaryText
                    Symbol { anchors.centerIn: parent; name: "plus"; size: 15; bold: true; color: Theme.sheetBackground }
                }
            }
        }
    }

    Flickable {
        id: strip
        objectName: "boardStrip"
        Accessible.role: Accessible.Pane
        Accessible.name: qsTranslate("Dunmar", "Колонки")
        visible: board.exists
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; topMargin: 12 }
        contentWidth: columnsRow.width + 32
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        NumberAnimation { id: scrollTo; target: strip; property: "contentX"; duration: 250; easing.type: Easing.OutQuad }
        function showColumn(i) {
            const x = Math.max(0, Math.min(16 + i * (290 + 12) - 16, contentWidth - width))
            if (contentWidth <= width)
                return
            scrollTo.to = x
            scrollTo.restart()
        }
        // While a card is dragged near an edge the strip scrolls.
        function nudge(xInStrip) {
            if (xInStrip > width - 60)
                contentX = Math.min(contentX + 24, Math.max(0, contentWidth - width))
            else if (xInStrip < 60)
                contentX = Math.max(0, contentX - 24)
        }

        Row {
            id: columnsRow
            x: 16
            spacing: 12
            height: strip.height
            Repeater {
                id: columnsRepeater
                model: board.columnRows
                delegate: Rectangle {
                    id: columnItem
                    required property var row
                    required property string key
                    readonly property var modelData: row
                    readonly property int columnIndex: row.index
                    property alias list: tiles
                    objectName: "boardColumn"
                    width: 290
                    height: columnsRow.height - 16
                    radius: 18
                    color: Qt.rgba(Theme.deepSurface.r, Theme.deepSurface.g, Theme.deepSurface.b, 0.7)
                    Accessible.role: Accessible.Grouping
                    Accessible.name: modelData.name + ", " + modelData.count

                    DropArea {
                        id: drop
                        anchors.fill: parent
                        keys: ["text/plain"]
                        onPositionChanged: (event) => strip.nudge(columnItem.mapToItem(strip, event.x, event.y).x)
                        onDropped: (event) => {
                            if (event.hasText && board.dropCard(event.text, columnItem.columnIndex))
                                event.accept(Qt.MoveAction)
                        }
                    }

                    Item {
                        id: caption
                        x: 14; y: 10
                        width: parent.width - 28
                        height: 26
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Text {
                                text: columnItem.modelData.caption
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily; font.pixelSize: 11; font.letterSpacing: 0.8
                                color: columnItem.modelData.last ? board.color : Theme.mutedText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: columnItem.modelData.name
                            }
                            Text {
                                text: columnItem.modelData.count
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily; font.pixelSize: 11
                                color: Theme.dimText
                            }
                        }
                        FlatButton {
                            id: plus
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: columnItem.modelData.plusLabel
                            function pick() { board.column = columnItem.columnIndex; addField.forceActiveFocus() }
                            onClicked: pick()
                            Keys.onReturnPressed: pick()
                            Keys.onSpacePressed: pick()
                            contentItem: Item {
                                implicitWidth: 30; implicitHeight: 26
                                Symbol { anchors.centerIn: parent; name: "plus"; size: 13; bold: true; color: plus.activeFocus ? Theme.primaryText : Theme.accentText }
                            }
                        }
                    }

                    ListView {
                        id: tiles
                        anchors { left: parent.left; right: parent.right; top: caption.bottom; bottom: parent.bottom; margins: 10; topMargin: 8 }
                        clip: true
                        spacing: 8
                        model: columnItem.modelData.tiles
                        boundsBehavior: Flickable.StopAtBounds
                        footer: Item {
                            width: tiles.width
                            height: zone.height + 48
                            FlatButton {
                                id: zone
                                y: 8
                                width: parent.width
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: columnItem.modelData.addLabel
                                function pick() { board.column = columnItem.columnIndex; addField.forceActiveFocus() }
                                onClicked: pick()
                                Keys.onReturnPressed: pick()
                                Keys.onSpacePressed: pick()
                                contentItem: Rectangle {
                                    implicitHeight: columnItem.modelData.emptyColumn ? 70 : 44
                                    radius: 14
                                    color: "transparent"
                                    border.width: zone.activeFocus ? 2 : 1
                                    border.color: zone.activeFocus ? Theme.accent : Theme.line
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 6
                                        Symbol { name: "plus"; size: 12; color: Theme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            text: columnItem.modelData.addLabel
                                            textFormat: Text.PlainText
                                            font.family: Theme.fontFamily; font.pixelSize: 12
                                            color: Theme.mutedText
                                        }
                                    }
                                }
                            }
                        }
                        delegate: CardTile {
                            width: tiles.width
                            boardModel: board
                            column: columnItem.columnIndex
                            page: boardPage
                            onOpen: (key) => boardPage.openCard(key)
                        }
                    }
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: !board.exists
        text: qsTranslate("Dunmar", "Проекта больше нет")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily; font.pixelSize: 15
        color: Theme.secondaryText
    }

    // Scrolls the strip only as far as the column needs to show whole.
    function revealColumn(column) {
        const left = 16 + column * (290 + 12)
        if (left < strip.contentX || left + 290 > strip.contentX + strip.width)
            strip.showColumn(column)
    }

    function focusTile(column, row) {
        const item = columnsRepeater.itemAt(column)
        if (!item || row < 0 || row >= item.list.count)
            return false
        item.list.positionViewAtIndex(row, ListView.Contain)
        const tile = item.list.itemAtIndex(row)
        if (tile)
            tile.forceActiveFocus(Qt.TabFocusReason)
        return tile !== null
    }

    // The card whose editor is up; empty for none.
    property string openKey: ""
    function openCard(key) { openKey = key }

    // Made only while it is up: a cover waiting in the window would take the
    // window's focus from whatever had it.
    Loader {
        parent: boardPage.Window.contentItem
        anchors.fill: parent
        z: 50
        active: boardPage.openKey !== ""
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("CardSheet.qml")
            properties: ({ app: boardPage.app, projectId: board.projectId, cardId: boardPage.openKey })
            onDismissed: {
                boardPage.openKey = ""
                addField.forceActiveFocus()
            }
        }
    }

    Loader {
        parent: boardPage.Window.contentItem
        anchors.fill: parent
        z: 50
        active: boardPage.membersOpen
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("BoardMembersSheet.qml")
            properties: ({ app: boardPage.app, projectId: board.projectId })
            onDismissed: {
                boardPage.membersOpen = false
                membersButton.forceActiveFocus()
            }
        }
    }
}
