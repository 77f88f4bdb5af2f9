import QtQuick
import Dunmar.Kit
import Dunmar.Desktop
import Dunmar.Settings.Models

// The vault card: whether this device holds the account key; the key shown
// and copied to carry it to another device, or entered from one, or made
// anew when no device has it.
Column {
    id: card
    property alias cloud: decide.cloud
    property alias engine: decide.engine
    readonly property alias model: decide
    objectName: "vaultCard"
    spacing: 10

    readonly property color accent: Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
    readonly property color capsule: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
    readonly property color titleColor: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    readonly property color warning: Theme.plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)

    VaultCardModel { id: decide }
    Component.onCompleted: decide.refresh()

    component Chip: DeskButton {
        id: chip
        property string symbol
        ringRadius: 15
        implicitHeight: 30
        leftPadding: 11; rightPadding: 11
        background: Rectangle { radius: height / 2; color: card.capsule }
        contentItem: Row {
            spacing: 5
            Symbol {
                name: chip.symbol
                size: 13
                color: card.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: chip.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13 // 12.5
                font.weight: Font.Medium
                color: card.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Row {
        width: parent.width
        spacing: 12
        Rectangle {
            width: 38; height: 38; radius: 19
            anchors.verticalCenter: parent.verticalCenter
            color: card.capsule
            Symbol {
                anchors.centerIn: parent
                name: decide.badgeSymbol
                size: 17
                color: decide.ready ? (Theme.plain ? Qt.rgba(127 / 255, 199 / 255, 155 / 255, 1) : Qt.rgba(143 / 255, 209 / 255, 164 / 255, 1))
                                    : card.warning
            }
        }
        Column {
            width: parent.width - 50
            spacing: 2
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "vaultTitle"
                width: parent.width
                text: decide.title
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                color: card.titleColor
            }
            Text {
                width: parent.width
                text: decide.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
            }
        }
    }

    Row {
        x: 50
        spacing: 8
        Chip {
            visible: decide.ready
            text: decide.showKeyTitle
            symbol: "key"
            onClicked: decide.toggleKey()
        }
        Chip {
            visible: !decide.ready
            text: qsTranslate("Dunmar", "Ввести ключ")
            symbol: "key"
            onClicked: enterAlert.up = true
        }
        Chip {
            visible: !decide.ready
            text: qsTranslate("Dunmar", "Начать заново")
            symbol: "arrow.counterclockwise"
            onClicked: resetAlert.up = true
        }
    }

    Column {
        x: 50
        width: parent.width - 50
        spacing: 6
        visible: decide.keyText !== ""
        Rectangle {
            width: parent.width
            height: keyText.implicitHeight + 20
            radius: 10
            color: Theme.plain ? Qt.rgba(14 / 255, 20 / 255, 33 / 255, 1) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
            // Not selectable: a selection would land in the window system's
            // primary selection, which nothing clears; the copy button below
            // carries the key with the secret hint and takes it off again.
            Text {
                id: keyText
                objectName: "vaultKeyText"
                x: 10; y: 10
                width: parent.width - 20
                text: decide.keyText
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 12 // 11.5
                color: card.titleColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Chip {
            text: decide.copyTitle
            symbol: "doc.on.doc"
            onClicked: decide.copyKey()
        }
        Text {
            width: parent.width
            text: qsTranslate("Dunmar", "Нужен, чтобы открыть ваши данные на другом устройстве. Никому не пересылайте — с ним можно прочитать ваши данные.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12 // 11.5
            color: card.warning
        }
    }

    VaultAlert {
        id: enterAlert
        title: qsTranslate("Dunmar", "Ключ с другого устройства")
        message: qsTranslate("Dunmar", "На другом устройстве: Настройки → «Сквозное шифрование» → «Показать ключ».")
        confirmText: qsTranslate("Dunmar", "Готово")
        withField: true
        onConfirm: if (up) { const typed = enterAlert.typed; up = false; decide.submitKey(typed) }
        onCancel: up = false
    }
    VaultAlert {
        title: qsTranslate("Dunmar", "Ключ не подошёл")
        cancelText: ""
        confirmText: qsTranslate("Dunmar", "Понятно")
        up: decide.wrong
        onConfirm: decide.closeWrong()
        onCancel: decide.closeWrong()
    }
    VaultAlert {
        id: resetAlert
        title: qsTranslate("Dunmar", "Начать заново?")
        message: qsTranslate("Dunmar", "Если ключа нет ни на одном устройстве: данные этого устройства станут главными и зашифруются новым ключом. Прежние копии в облаке прочитать будет нельзя.")
        confirmText: qsTranslate("Dunmar", "Начать заново")
        destructive: true
        onConfirm: if (up) { up = false; decide.startOver() }
        onCancel: up = false
    }
}
