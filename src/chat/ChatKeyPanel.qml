import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The key-change panel: why nothing goes out, the safety codes on demand,
// and the trust of the new keys.
Item {
    id: panel
    required property ChatRoomModel room
    implicitHeight: visible ? frame.height + 8 : 0

    Rectangle {
        id: frame
        x: 14
        width: parent.width - 28
        height: body.implicitHeight + 24
        radius: 14
        color: Qt.rgba(Theme.warningText.r, Theme.warningText.g, Theme.warningText.b, 0.12)
        border.color: Qt.rgba(Theme.warningText.r, Theme.warningText.g, Theme.warningText.b, 0.35)
        border.width: 1

        Column {
            id: body
            x: 12; y: 12
            width: parent.width - 24
            spacing: 10

            Row {
                width: parent.width
                spacing: 10
                Symbol { name: "exclamationmark.lock.fill"; size: 16; color: Theme.warningText }
                Text {
                    objectName: "keyChangeMessage"
                    width: parent.width - 26
                    text: panel.room.keyMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(13)
                    color: Theme.primaryText
                }
            }
            Repeater {
                model: panel.room.keyCodesShown ? panel.room.safetyCodes : []
                delegate: Column {
                    required property var modelData
                    spacing: 4
                    Text {
                        visible: modelData.name !== undefined
                        text: modelData.name || ""
                        textFormat: Text.PlainText
                        font: Theme.font(12, Font.Medium)
                        color: Theme.accentText
                    }
                    Text {
                        objectName: "safetyIcons"
                        text: modelData.icons.join(" ")
                        font: Theme.font(22)
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "safetyDigits"
                        text: modelData.digits
                        font: Theme.font(15, Font.Medium)
                        color: Theme.primaryText
                        Accessible.name: text
                    }
                }
            }
            Text {
                visible: panel.room.keyCodesShown
                width: parent.width
                text: qsTranslate("Dunmar", "Сравните код с собеседником при встрече или по телефону: у него должен быть такой же.")
                wrapMode: Text.Wrap
                font: Theme.font(12)
                color: Theme.mutedText
            }
            Row {
                spacing: 18
                TextButton {
                    objectName: "keyCodesToggle"
                    text: panel.room.keyCodesShown ? qsTranslate("Dunmar", "Скрыть код") : qsTranslate("Dunmar", "Сверить код")
                    onClicked: panel.room.toggleKeyCodes()
                }
                TextButton {
                    objectName: "trustNewKey"
                    destructive: true
                    text: qsTranslate("Dunmar", "Доверять новому ключу")
                    onClicked: panel.room.trustNewKeys()
                }
            }
        }
    }
}
