import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// "Отправить без шифрования?": up while the model asks; "Отмена" keeps the
// text in the composer, "Отправить" lets this room send plain until restart.
Item {
    id: question
    required property ChatRoomModel room
    signal answered()
    visible: room.plainAsk
    onVisibleChanged: if (visible) cancel.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
    MouseArea { anchors.fill: parent } // nothing beneath takes the clicks

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 380)
        height: body.implicitHeight + 40
        radius: 18
        color: Theme.menuSurface
        Accessible.role: Accessible.AlertMessage
        Accessible.name: title.text

        Column {
            id: body
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text {
                id: title
                objectName: "plainQuestionTitle"
                width: parent.width
                text: qsTranslate("Dunmar", "Отправить без шифрования?")
                wrapMode: Text.Wrap
                font: Theme.font(17, Font.Medium)
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                text: question.room.plainWarning
                wrapMode: Text.Wrap
                font: Theme.font(13)
                color: Theme.secondaryText
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                TextButton {
                    id: cancel
                    objectName: "plainCancel"
                    text: qsTranslate("Dunmar", "Отмена")
                    KeyNavigation.tab: confirm
                    Keys.onEscapePressed: event => { event.accepted = true; question.room.plainSendCancel(); question.answered() }
                    onClicked: { question.room.plainSendCancel(); question.answered() }
                }
                TextButton {
                    id: confirm
                    objectName: "plainConfirm"
                    accent: true
                    text: qsTranslate("Dunmar", "Отправить")
                    KeyNavigation.tab: cancel
                    Keys.onEscapePressed: event => { event.accepted = true; question.room.plainSendCancel(); question.answered() }
                    onClicked: { question.room.plainSendConfirm(); question.answered() }
                }
            }
        }
    }
}
