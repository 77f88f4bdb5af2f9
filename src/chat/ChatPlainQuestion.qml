import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// Before a send to a reader who has no chat key yet: up while the model asks.
// The composer stays as it was under it. "Отправить, когда появится ключ"
// (texts only) keeps the text waiting to go sealed; "Отправить без
// шифрования" lets this room send plain until restart; "Отмена" keeps the
// text in the composer.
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
                text: question.room.plainTitle
                wrapMode: Text.Wrap
                font: Theme.font(17, Font.Medium)
                color: Theme.primaryText
            }
            Text {
                objectName: "plainQuestionText"
                width: parent.width
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: question.room.plainWarning
                wrapMode: Text.Wrap
                font: Theme.font(13)
                color: Theme.secondaryText
            }
            Column {
                anchors.right: parent.right
                spacing: 8
                TextButton {
                    id: later
                    objectName: "plainLater"
                    anchors.right: parent.right
                    visible: question.room.plainCanWait
                    accent: true
                    text: qsTranslate("Dunmar", "Отправить, когда появится ключ")
                    KeyNavigation.tab: confirm
                    Keys.onEscapePressed: event => { event.accepted = true; question.room.plainSendCancel(); question.answered() }
                    onClicked: { question.room.plainSendLater(); question.answered() }
                }
                TextButton {
                    id: confirm
                    objectName: "plainConfirm"
                    anchors.right: parent.right
                    accent: !question.room.plainCanWait
                    text: qsTranslate("Dunmar", "Отправить без шифрования")
                    KeyNavigation.tab: cancel
                    Keys.onEscapePressed: event => { event.accepted = true; question.room.plainSendCancel(); question.answered() }
                    onClicked: { question.room.plainSendConfirm(); question.answered() }
                }
                TextButton {
                    id: cancel
                    objectName: "plainCancel"
                    anchors.right: parent.right
                    text: qsTranslate("Dunmar", "Отмена")
                    KeyNavigation.tab: later.visible ? later : confirm
                    Keys.onEscapePressed: event => { event.accepted = true; question.room.plainSendCancel(); question.answered() }
                    onClicked: { question.room.plainSendCancel(); question.answered() }
                }
            }
        }
    }
}
