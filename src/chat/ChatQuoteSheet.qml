import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// "Цитата": the message in a read-only text in which a phrase is selected;
// "Цитировать" (the button, or the text's own menu) quotes the selection,
// "Цитировать всё" the whole message. The room takes the quote and closes it.
Item {
    id: sheet
    required property ChatRoomModel room
    signal dismiss()
    readonly property string messageText: room.quoting.text || ""
    // The selection, trimmed of blanks and line breaks.
    readonly property string selection: room.selectedText(body.text, body.selectionStart, body.selectionEnd)

    function quote(phrase) { room.startReply(phrase) }
    Component.onCompleted: body.forceActiveFocus()

    Column {
        x: 20; y: 22 + 30
        width: sheet.width - 40
        height: sheet.height - y - 16
        spacing: 12
        Item {
            width: parent.width
            height: 30
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Цитата")
                font: Theme.font(22, Font.Medium)
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            TextButton {
                objectName: "quoteCancel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Отмена")
                onClicked: sheet.dismiss()
            }
        }
        Text {
            width: parent.width
            text: qsTranslate("Dunmar", "Выделите фразу — она уйдёт цитатой в ответ.")
            wrapMode: Text.Wrap
            font: Theme.font(13)
            color: Theme.mutedText
        }
        Text {
            text: sheet.room.quoting.author || ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font: Theme.font(12.5, Font.DemiBold)
            color: Theme.accentText
        }
        Rectangle {
            id: box
            width: parent.width
            height: Math.max(80, parent.height - y - 50 - 12)
            radius: 16
            color: Theme.controlSurface
            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: 14
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: body
                    objectName: "quoteText"
                    width: scroller.width
                    text: sheet.messageText
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    font: Theme.font(17)
                    color: Theme.primaryText
                    selectionColor: Theme.accent
                    selectedTextColor: Theme.onAccent
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTranslate("Dunmar", "Текст сообщения")
                    Accessible.readOnly: true
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => {
                            editMenu.x = eventPoint.position.x
                            editMenu.y = eventPoint.position.y
                            editMenu.open()
                        }
                    }
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                            event.accepted = true
                            const r = body.positionToRectangle(body.selectionEnd)
                            editMenu.x = r.x
                            editMenu.y = r.y + r.height
                            editMenu.open()
                        }
                    }
                    PopupMenu {
                        id: editMenu
                        PopupMenuItem {
                            objectName: "quoteSelection"
                            visible: sheet.selection !== ""
                            height: visible ? implicitHeight : 0
                            text: qsTranslate("Dunmar", "Цитировать")
                            symbol: "text.quote"
                            // The phrase as it was when the menu came up.
                            property string phrase: ""
                            onTriggered: sheet.quote(phrase)
                        }
                        PopupMenuItem {
                            text: qsTranslate("Dunmar", "Скопировать")
                            symbol: "doc.on.doc"
                            enabled: body.selectedText !== ""
                            onTriggered: body.copy()
                        }
                        onAboutToShow: itemAt(0).phrase = sheet.selection
                    }
                }
            }
        }
        TextButton {
            objectName: "quoteButton"
            width: parent.width
            height: 50
            accent: true
            symbol: "text.quote"
            size: 16
            text: sheet.selection !== "" ? qsTranslate("Dunmar", "Цитировать") : qsTranslate("Dunmar", "Цитировать всё")
            onClicked: sheet.quote(sheet.selection !== "" ? sheet.selection : sheet.messageText)
        }
    }
}
