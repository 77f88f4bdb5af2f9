import QtQuick
import Dunmar.Kit
import Dunmar.Llm
import Dunmar.Messenger.Core
import Dunmar.People
import Dunmar.Settings.Models

// The privacy page: the choice whether text may be analysed in the cloud,
// the blocked people with a way to unblock each, and where the keys are kept
// when that is not the keychain.
Item {
    id: page
    required property QtObject app
    objectName: "privacyPage"
    implicitHeight: content.implicitHeight

    PrivacyPageModel {
        id: privacy
        cloud: app.cloud
        nav: app.nav
    }
    Component.onCompleted: privacy.load()

    KeyStorageNote {
        id: keys
        cloud: app.cloud
    }

    Column {
        id: content
        width: parent.width
        spacing: 22

        Column {
            objectName: "keyStorage"
            visible: keys.lines.length > 0
            width: parent.width
            spacing: 8
            SectionLabel { text: qsTranslate("Dunmar", "Ключи"); color: Theme.dimText }
            Repeater {
                model: keys.lines
                Text {
                    required property string modelData
                    width: parent.width
                    leftPadding: 4
                    rightPadding: 4
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.round(13.5)
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            SectionLabel { text: qsTranslate("Dunmar", "Облачный ИИ"); color: Theme.dimText }
            Rectangle {
                objectName: "cloudChoice"
                width: parent.width
                height: cloudColumn.implicitHeight + 28
                radius: 16
                color: Theme.controlSurface
                CloudChoiceState { id: cloud }
                Column {
                    id: cloudColumn
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 10
                    Item {
                        width: parent.width
                        height: Math.max(cloudLabels.implicitHeight, cloudSwitch.implicitHeight)
                        Column {
                            id: cloudLabels
                            width: parent.width - cloudSwitch.width - 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: qsTranslate("Dunmar", "Разбор в облаке Дунмара")
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: Theme.primaryText
                            }
                            Text {
                                objectName: "cloudChoiceState"
                                width: parent.width
                                text: cloud.stateLine
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Theme.secondaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        ToggleSwitch {
                            id: cloudSwitch
                            objectName: "cloudSwitch"
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            Accessible.name: qsTranslate("Dunmar", "Разбор в облаке Дунмара")
                            Accessible.description: cloud.stateLine
                            checked: cloud.on
                            onToggled: cloud.on = checked
                            Keys.onReturnPressed: cloudSwitch.toggle(), cloudSwitch.toggled()
                            Keys.onEnterPressed: cloudSwitch.toggle(), cloudSwitch.toggled()
                        }
                    }
                    Text {
                        width: parent.width
                        text: qsTranslate("Dunmar", "Уходит только текст: расшифровка заметки или совещания, сообщение для «Кратко», вопрос помощнику, текст со скриншота. Звук и картинки остаются на устройстве. Текст идёт на сервер Дунмара в России, оттуда — в YandexGPT (Яндекс Облако) с выключенным журналированием и после ответа не хранится. Без облака думают Дунмар Лайт на устройстве или ваша модель.")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.dimText
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            SectionLabel { text: qsTranslate("Dunmar", "Заблокированные"); color: Theme.dimText }
            Rectangle {
                objectName: "blockedPeople"
                width: parent.width
                height: blockedColumn.implicitHeight
                radius: 16
                color: Theme.controlSurface
                Column {
                    id: blockedColumn
                    width: parent.width
                    Text {
                        visible: privacy.rows.length === 0
                        width: parent.width
                        padding: 14
                        text: privacy.emptyText
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.round(13.5)
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Repeater {
                        model: privacy.rows
                        Item {
                            id: row
                            required property var modelData
                            width: blockedColumn.width
                            height: 54
                            UserAvatar {
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                account: row.modelData.account
                                name: row.modelData.rawName
                                size: 34
                            }
                            Text {
                                x: 60
                                width: parent.width - 60 - unblockButton.width - 20
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: Theme.primaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            CardButton {
                                id: unblockButton
                                objectName: "unblock." + row.modelData.account
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: privacy.unblocking === ""
                                opacity: enabled ? 1 : 0.5
                                text: row.modelData.button
                                contentItem: Text {
                                    text: unblockButton.text
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Math.round(13.5)
                                    font.weight: Font.Medium
                                    color: Theme.accent
                                    padding: 4
                                }
                                onClicked: privacy.unblock(row.modelData.account, row.modelData.rawName)
                            }
                            Rectangle {
                                visible: !row.modelData.last
                                x: 60
                                width: parent.width - 60
                                height: 1
                                anchors.bottom: parent.bottom
                                color: Qt.rgba(1, 1, 1, 0.06)
                            }
                        }
                    }
                }
            }
            Text {
                width: parent.width
                leftPadding: 4
                rightPadding: 4
                text: qsTranslate("Dunmar", "Заблокированный не может писать вам, звонить и звать вас в переписку, а переписка с ним скрыта. Пожаловаться на сообщение — правой кнопкой по нему; жалобы рассматриваем в течение 24 часов.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.dimText
            }
        }
    }
}
