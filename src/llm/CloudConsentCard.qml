import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// Asks once whether text may be analysed by the back end's model; an answer
// already given is marked on its button. It neither stores the answer nor
// closes itself: the consent holder does both.
Flickable {
    id: card
    objectName: "cloudConsentCard"
    signal done(string choice)
    // The cloud badge and the card's own title; a host that titles the question itself
    // (the first run's step) leaves them out, so that the answers fit in view.
    property bool headed: true

    readonly property color onAccent: Theme.onAccent
    readonly property color textSoft: Theme.plain ? Qt.rgba(205 / 255, 213 / 255, 227 / 255, 1) : Qt.rgba(207 / 255, 211 / 255, 229 / 255, 1)
    readonly property string privacyUrl: "https://talvek.ru/privacy"

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 24
    boundsBehavior: Flickable.StopAtBounds
    focus: true
    Keys.onReturnPressed: card.done("allowed")
    Keys.onEnterPressed: card.done("allowed")

    // Which answer holds, marked on its button (none while undecided).
    CloudChoiceState { id: choice }

    Rectangle {
        parent: card
        anchors.fill: parent
        z: -1
        color: Theme.sheetBackground
    }

    Column {
        id: column
        width: Math.min(460, card.width - 44)
        x: (card.width - width) / 2
        spacing: 18
        topPadding: card.headed ? 26 : 0

        Rectangle {
            objectName: "consentBadge"
            visible: card.headed
            width: 56; height: 56; radius: 28
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.selectedFill
            Text {
                anchors.centerIn: parent
                text: "\ue2bd" // cloud
                font.family: "Material Icons"
                font.pixelSize: 28
                color: Theme.brandEnd
            }
        }

        Text {
            visible: card.headed
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: qsTranslate("Dunmar", "Разбор в облаке Дунмара")
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Medium
            color: Theme.knob
        }

        Rectangle {
            objectName: "consentPanel"
            width: parent.width
            height: rows.implicitHeight + 32
            radius: 18
            color: Theme.controlSurface

            Column {
                id: rows
                x: 16; y: 16
                width: parent.width - 32
                spacing: 14

                Repeater {
                    model: [
                        { glyph: "\ue236", title: qsTranslate("Dunmar", "Что уходит"),
                          body: qsTranslate("Dunmar", "Только текст: расшифровка заметки или совещания, сообщение для «Кратко», ваш вопрос помощнику, текст со скриншота. Звук и сами картинки остаются на устройстве.") },
                        { glyph: "\ue875", title: qsTranslate("Dunmar", "Куда"),
                          body: qsTranslate("Dunmar", "На сервер Дунмара в России, оттуда — в YandexGPT (Яндекс Облако). Журналирование запросов у Яндекса выключено, после ответа текст не хранится.") },
                        { glyph: "\ue325", title: qsTranslate("Dunmar", "Можно без облака"),
                          body: qsTranslate("Dunmar", "Дунмар Лайт думает прямо на устройстве, бесплатно и без интернета. Или подключите свою модель — тогда текст уходит в выбранный вами сервис.") },
                        { glyph: "\ue8b8", title: qsTranslate("Dunmar", "Передумали"),
                          body: qsTranslate("Dunmar", "Выбор меняется в Настройки → Конфиденциальность.") }
                    ]
                    delegate: Row {
                        required property var modelData
                        width: rows.width
                        spacing: 12
                        Item {
                            width: 22; height: 22
                            Text {
                                anchors.centerIn: parent
                                text: modelData.glyph
                                font.family: "Material Icons"
                                font.pixelSize: 16
                                color: Theme.brandEnd
                            }
                        }
                        Column {
                            width: parent.width - 34
                            spacing: 3
                            Text {
                                width: parent.width
                                wrapMode: Text.WordWrap
                                textFormat: Text.PlainText
                                text: modelData.title
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                color: Theme.knob
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.WordWrap
                                textFormat: Text.PlainText
                                text: modelData.body
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }
        }

        LiteButton {
            id: privacyLink
            objectName: "privacyLink"
            anchors.horizontalCenter: parent.horizontalCenter
            ringRadius: 6
            leftPadding: 6; rightPadding: 6; topPadding: 3; bottomPadding: 3
            text: qsTranslate("Dunmar", "Политика конфиденциальности")
            contentItem: Text {
                textFormat: Text.PlainText
                text: privacyLink.text
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.brandEnd
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: Qt.openUrlExternally(card.privacyUrl)
        }

        Column {
            width: parent.width
            spacing: 10

            LiteButton {
                id: allowButton
                objectName: "allowButton"
                width: parent.width; height: 54
                ringRadius: 15
                pressScale: 0.97
                text: qsTranslate("Dunmar", "Разрешить")
                // Marked, not toggled: a click only answers.
                checked: choice.allowedHolds
                contentItem: Rectangle {
                    radius: 15
                    color: Theme.accent
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Symbol {
                            objectName: "allowHolds"
                            visible: choice.allowedHolds
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark"
                            size: 18
                            bold: true
                            color: card.onAccent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: allowButton.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: card.onAccent
                        }
                    }
                }
                onClicked: card.done("allowed")
            }

            LiteButton {
                id: deviceButton
                objectName: "deviceButton"
                width: parent.width; height: 50
                ringRadius: 15
                pressScale: 0.97
                text: qsTranslate("Dunmar", "Только на устройстве")
                checked: choice.deviceHolds
                contentItem: Rectangle {
                    radius: 15
                    color: Theme.line
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Symbol {
                            objectName: "deviceHolds"
                            visible: choice.deviceHolds
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark"
                            size: 17
                            bold: true
                            color: card.textSoft
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: deviceButton.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: card.textSoft
                        }
                    }
                }
                onClicked: card.done("device")
            }
        }
    }
}
