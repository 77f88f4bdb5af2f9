import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Projects.Models

// The card editor: title, column, who does it, due date, note with its
// links, voice memos and files, "Удалить карточку"; every change is written
// at once. "Отправить" hands the card to its assignee when not yet done,
// attaches the waiting memo, saves, says where the card stands and closes.
FocusScope {
    id: sheet
    required property QtObject app
    property string projectId
    property string cardId
    signal dismiss()

    CardSheetModel {
        id: card
        nav: app.nav
        store: app.projects
        projectId: sheet.projectId
        cardId: sheet.cardId
    }

    Timer { interval: 30; running: true; onTriggered: titleField.forceActiveFocus() }

    Flickable {
        id: scroll
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: sendBar.top }
        contentHeight: page.implicitHeight + 48
        clip: true
        visible: card.exists
        T.ScrollBar.vertical: ThinScrollBar {}
        Column {
            id: page
            x: 20; y: 24
            width: Math.min(scroll.width - 40, 620)
            spacing: 16

            Column {
                width: parent.width
                spacing: 6
                SectionLabel { label: qsTranslate("Dunmar", "Название") }
                Rectangle {
                    width: parent.width
                    height: titleField.implicitHeight + 24
                    radius: 12
                    color: Theme.controlSurface
                    border.width: titleField.activeFocus ? 1 : 0
                    border.color: Theme.accent
                    TextEdit {
                        id: titleField
                        objectName: "cardTitleField"
                        x: 12; y: 12
                        width: parent.width - 24
                        text: card.title
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.fontFamily; font.pixelSize: 18; font.weight: Font.Medium
                        color: Theme.primaryText
                        selectionColor: Theme.accent
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: qsTranslate("Dunmar", "Название")
                        onTextChanged: if (text !== card.title) card.setTitle(text)
                        Keys.onReturnPressed: noteField.forceActiveFocus()
                        Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus()
                        Text {
                            visible: titleField.text === ""
                            text: qsTranslate("Dunmar", "Что сделать")
                            textFormat: Text.PlainText
                            font: titleField.font
                            color: Theme.mutedText
                        }
                    }
                }
            }

            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: card.columnChips
                    Chip {
                        required property var modelData
                        label: modelData.label
                        on: modelData.on
                        size: 13; hPad: 11; vPad: 6; radius: 14
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: modelData.on
                        onPicked: card.pickColumn(modelData.index)
                        Keys.onReturnPressed: card.pickColumn(modelData.index)
                        Keys.onSpacePressed: card.pickColumn(modelData.index)
                    }
                }
            }

            CardAssignee {
                id: assignee
                width: parent.width
                app: sheet.app
                projectId: sheet.projectId
                cardId: sheet.cardId
            }

            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "Срок") }
                Row {
                    spacing: 12
                    height: 32
                    DeskLink {
                        visible: !card.hasDue
                        objectName: "cardSetDue"
                        label: qsTranslate("Dunmar", "Поставить срок")
                        tint: Theme.accentText
                        onActivated: card.setDueTomorrow()
                    }
                    DeskLink {
                        visible: card.hasDue
                        label: "‹"
                        accessibleName: qsTranslate("Dunmar", "На день раньше")
                        tint: Theme.accentText
                        onActivated: card.shiftDue(-1)
                    }
                    DeskLink {
                        id: dueLink
                        visible: card.hasDue
                        objectName: "cardDueText"
                        anchors.verticalCenter: parent.verticalCenter
                        label: card.dueText
                        accessibleName: qsTranslate("Dunmar", "Срок: %1").arg(card.dueText)
                        tint: Theme.primaryText
                        onActivated: {
                            dueGrid.open = !dueGrid.open
                            if (dueGrid.open) dueGrid.forceActiveFocus()
                        }
                    }
                    DeskLink {
                        visible: card.hasDue
                        label: "›"
                        accessibleName: qsTranslate("Dunmar", "На день позже")
                        tint: Theme.accentText
                        onActivated: card.shiftDue(1)
                    }
                    DeskLink {
                        visible: card.hasDue
                        label: qsTranslate("Dunmar", "Убрать")
                        tint: Theme.secondaryText
                        onActivated: card.clearDue()
                    }
                }
                MonthGrid {
                    id: dueGrid
                    objectName: "cardDueGrid"
                    property bool open: false
                    function close() { open = false; dueLink.forceActiveFocus() }
                    visible: open && card.hasDue
                    width: Math.min(parent.width, 340)
                    month: card.dueDay
                    selected: card.dueDay
                    weekStart: card.dueWeekStart
                    pastPickable: true
                    onPick: (day) => { card.setDueDay(day); close() }
                    Keys.onEscapePressed: close()
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "Заметка") }
                Rectangle {
                    width: parent.width
                    height: Math.max(noteField.implicitHeight, noteMetrics.lineSpacing * 3) + 24
                    radius: 12
                    color: Theme.controlSurface
                    border.width: noteField.activeFocus ? 1 : 0
                    border.color: Theme.accent
                    FontMetrics { id: noteMetrics; font: noteField.font }
                    TextEdit {
                        id: noteField
                        objectName: "cardNoteField"
                        x: 12; y: 12
                        width: parent.width - 24
                        text: card.note
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.fontFamily; font.pixelSize: 14
                        color: Theme.primaryText
                        selectionColor: Theme.accent
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: qsTranslate("Dunmar", "Заметка")
                        onTextChanged: if (text !== card.note) card.setNote(text)
                        Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus()
                        Text {
                            visible: noteField.text === ""
                            text: qsTranslate("Dunmar", "Подробности, ссылки, критерии готовности")
                            textFormat: Text.PlainText
                            font: noteField.font
                            color: Theme.mutedText
                        }
                    }
                }
            }

            Flow {
                width: parent.width
                spacing: 8
                visible: card.links.length > 0
                Repeater {
                    model: card.links
                    FlatButton {
                        id: linkChip
                        required property var modelData
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Link
                        Accessible.name: modelData.label
                        onClicked: card.openLink(modelData.url)
                        Keys.onReturnPressed: card.openLink(modelData.url)
                        Keys.onSpacePressed: card.openLink(modelData.url)
                        contentItem: Rectangle {
                            implicitWidth: linkRow.implicitWidth + 20
                            implicitHeight: linkRow.implicitHeight + 12
                            radius: height / 2
                            color: Theme.selectedFill
                            border.width: linkChip.activeFocus ? 2 : 0
                            border.color: Theme.accent
                            Row {
                                id: linkRow
                                anchors.centerIn: parent
                                spacing: 4
                                Symbol { name: "link"; size: 12; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    text: linkChip.modelData.label
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 12
                                    color: Theme.accentText
                                }
                            }
                        }
                    }
                }
            }

            CardAttachments {
                width: parent.width
                app: sheet.app
                overlay: sheet
                projectId: sheet.projectId
                cardId: sheet.cardId
            }

            DeskLink {
                objectName: "cardDelete"
                label: qsTranslate("Dunmar", "Удалить карточку")
                tint: Theme.warningText
                onActivated: { card.deleteCard(); sheet.dismiss() }
            }
        }
    }

    Rectangle {
        id: sendBar
        visible: card.exists
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 52 + 18
        color: Theme.sheetBackground
        PressButton {
            id: send
            objectName: "cardSend"
            x: 20; y: 10
            width: Math.min(parent.width - 40, 620)
            scale_: 0.94
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: assignee.model.sendLabel
            function run() { card.send(assignee.model.sendHandOver()); sheet.dismiss() }
            onClicked: run()
            Keys.onReturnPressed: run()
            Keys.onSpacePressed: run()
            contentItem: Rectangle {
                implicitHeight: 52
                radius: 16
                color: Theme.accent
                border.width: send.activeFocus ? 2 : 0
                border.color: Theme.primaryText
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Symbol { name: "arrow.up.circle.fill"; size: 16; color: Theme.sheetBackground; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: assignee.model.sendLabel
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold
                        color: Theme.sheetBackground
                    }
                }
            }
        }
    }
}
