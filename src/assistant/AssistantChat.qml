import QtQuick
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Assistant.Models
import Dunmar.Mascot

// The assistant chat: the conversation, the suggestions and the input.
Item {
    id: chat
    required property QtObject app
    property alias chatModel: chatModel
    implicitWidth: 520
    implicitHeight: 640

    ChatModel {
        id: chatModel
        engine: app.assistant
        nav: app.nav
    }

    // The desk mascots' stage hears when the chat comes and goes and what the user does in it.
    ChatStageFeed {
        chat: chatModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Item {
            // The header: the mascot (unless mascots are off) and the title with the mascot's lines, over a hairline.
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 20
            Row {
                id: header
                x: 16; y: 10
                spacing: 12
                DeskMascot {
                    objectName: "assistantMascot"
                    visible: chatModel.mascotShown
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 50
                    role: "assistant"
                    size: 64
                    mood: chatModel.mascotMood
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTranslate("Dunmar", "Помощник")
                }
                AssistantTitle {
                    objectName: "assistantTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, chat.width - 16 - 12 - 64 - 16)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#e9e9ed"
                opacity: 0.06
            }
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: chatModel
            // The newest message stays in sight while it grows to its height and the
            // suggestions come back under the list; scrolling by hand lets go.
            property bool followEnd: true
            function followLater() { if (followEnd) Qt.callLater(positionViewAtEnd) }
            onCountChanged: { followEnd = true; followLater() }
            onContentHeightChanged: followLater()
            onHeightChanged: followLater()
            onMovementStarted: followEnd = false
            header: Column {
                width: list.width
                visible: chatModel.count === 0
                height: visible ? implicitHeight : 0
                spacing: 10
                padding: 16
                Text {
                    text: qsTranslate("Dunmar", "Напишите или скажите, что нужно")
                    color: "#e9e9ed"
                    font.pixelSize: 15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    model: chatModel.suggestions
                    delegate: ChatButton {
                        required property string modelData
                        text: modelData
                        onClicked: chatModel.send(modelData)
                    }
                }
            }
            delegate: Item {
                id: row
                required property string messageId
                required property bool mine
                required property string text
                required property string icon
                required property string detail
                required property bool hasUndo
                required property bool failed
                required property var choices
                required property string confirm
                required property bool canConfirm
                width: list.width
                height: bubble.height
                Rectangle {
                    id: bubble
                    x: row.mine ? row.width - width - 16 : 16
                    // A Column takes its width from its children, which take theirs from
                    // the bubble: the bubble goes by what its parts would need unwrapped.
                    readonly property real natural: Math.max(title.implicitWidth,
                                                             detailText.visible ? detailText.implicitWidth : 0,
                                                             choiceList.visible ? 330 : 0,
                                                             confirmButton.visible ? confirmButton.implicitWidth : 0,
                                                             undoButton.visible ? undoButton.implicitWidth : 0)
                    width: Math.min(row.mine ? 520 : 330, Math.ceil(natural) + 28)
                    height: content.implicitHeight + 24
                    radius: 18
                    color: row.mine ? "#9184d9" : "#1b1d29"
                    Column {
                        id: content
                        x: 14
                        y: 12
                        width: bubble.width - 28
                        spacing: 6
                        Text {
                            id: title
                            width: parent.width
                            text: row.text
                            wrapMode: Text.Wrap
                            color: row.mine ? "#161826" : row.failed ? "#f2b880" : "#e9e9ed"
                            font.pixelSize: 15
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.text
                        }
                        Text {
                            id: detailText
                            width: parent.width
                            visible: row.detail.length > 0
                            text: row.detail
                            wrapMode: Text.Wrap
                            color: "#9397ab"
                            font.pixelSize: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.detail
                        }
                        ChoiceList {
                            id: choiceList
                            width: parent.width
                            visible: row.choices.length > 0
                            choices: row.choices
                            onToggled: choiceId => chatModel.toggleChoice(row.messageId, choiceId)
                        }
                        ChatButton {
                            id: confirmButton
                            visible: row.confirm.length > 0
                            enabled: row.canConfirm
                            text: row.confirm
                            fill: "#9184d9"
                            ink: "#161826"
                            onClicked: chatModel.applyChoices(row.messageId)
                        }
                        ChatButton {
                            id: undoButton
                            visible: row.hasUndo
                            text: qsTranslate("Dunmar", "Отменить")
                            fill: "transparent"
                            ink: "#b5abfc"
                            fontSize: 12.5
                            onClicked: chatModel.undo(row.messageId)
                        }
                    }
                }
            }
            footer: Item {
                width: list.width
                height: chatModel.thinking ? 32 : 0
                Text {
                    visible: chatModel.thinking
                    x: 16
                    y: 8
                    text: qsTranslate("Dunmar", "Думаю…")
                    color: "#9397ab"
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            visible: chatModel.count > 0 && !chatModel.thinking
            Repeater {
                model: chatModel.suggestions
                delegate: ChatButton {
                    required property string modelData
                    text: modelData
                    radius: 16
                    fontSize: 12.5
                    onClicked: chatModel.send(modelData)
                }
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: chatModel.ear.error.length > 0
            text: chatModel.ear.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#f2b880"
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10
            InputField {
                id: field
                objectName: "assistantInput"
                Layout.fillWidth: true
                text: chatModel.ear.listening ? chatModel.ear.text : chatModel.text
                onTextEdited: chatModel.text = text
                placeholderText: qsTranslate("Dunmar", "Напишите помощнику")
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTranslate("Dunmar", "Запрос помощнику")
                Keys.onReturnPressed: chatModel.send(text)
                Keys.onEnterPressed: chatModel.send(text)
            }
            ChatButton {
                // The voice button: listens for one request, or ends it now.
                objectName: "assistantVoice"
                text: chatModel.ear.listening ? qsTranslate("Dunmar", "Готово") : qsTranslate("Dunmar", "Сказать")
                enabled: !chatModel.thinking
                onClicked: chatModel.voice()
            }
            ChatButton {
                text: qsTranslate("Dunmar", "Отправить")
                enabled: !chatModel.thinking && field.text.trim().length > 0
                onClicked: chatModel.send(field.text)
            }
        }
    }
}
