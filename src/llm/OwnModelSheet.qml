import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// The page on which the user connects a language-model service of their own.
// The decisions live in OwnModelSheetState.
Flickable {
    id: sheet
    objectName: "ownModelSheet"
    required property OwnModel own

    readonly property color onAccent: Theme.onAccent
    readonly property color success: Theme.plain ? Qt.rgba(127 / 255, 199 / 255, 155 / 255, 1) : Qt.rgba(143 / 255, 209 / 255, 164 / 255, 1)
    readonly property color warning: Theme.plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)
    readonly property color danger: Theme.plain ? Qt.rgba(232 / 255, 147 / 255, 131 / 255, 1) : Qt.rgba(235 / 255, 164 / 255, 151 / 255, 1)

    OwnModelSheetState { id: sheetState; own: sheet.own }

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds

    Rectangle { parent: sheet; anchors.fill: parent; z: -1; color: Theme.sheetBackground }

    component Field: InputField {
        width: parent.width
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.knob
        placeholderTextColor: Theme.dimText
        selectionColor: Theme.accent
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        padding: 13
        background: Rectangle { radius: 12; color: Theme.controlSurface }
    }

    Column {
        id: column
        x: 20; y: 24
        width: sheet.width - 40
        spacing: 14

        Text {
            text: qsTranslate("Dunmar", "Своя модель")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium
            color: Theme.knob
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            lineHeight: 20
            text: qsTranslate("Dunmar", "Дунмар будет думать вашей моделью: запросы идут с устройства прямо в сервис по вашему ключу. Ключ хранится только в связке ключей %1.").arg(qsTranslate("Dunmar", "компьютера"))
            font.family: Theme.fontFamily; font.pixelSize: 14
            color: Theme.secondaryText
        }

        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: sheetState.providerTitles
                delegate: Rectangle {
                    objectName: "providerChip" + index
                    required property int index
                    required property string modelData
                    readonly property bool selected: sheetState.providerIndex === index
                    width: chipText.implicitWidth + 24
                    height: chipText.implicitHeight + 14
                    radius: 14
                    color: selected ? Theme.selectedFill : "transparent"
                    border.color: selected ? Theme.accent : Theme.border
                    scale: chipArea.pressed ? 0.95 : 1
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: modelData
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: selected ? Theme.primaryText : Theme.mutedText
                    }
                    MouseArea { id: chipArea; anchors.fill: parent; onClicked: sheetState.chooseProvider(index) }
                }
            }
        }

        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: sheetState.help
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: Theme.mutedText
        }

        Column {
            width: parent.width
            spacing: 10
            Field {
                objectName: "keyField"
                echoMode: TextInput.Password
                placeholderText: sheetState.keyPrompt
                text: sheetState.key
                onTextEdited: sheetState.key = text
            }
            Field {
                objectName: "folderField"
                visible: sheetState.showFolder
                placeholderText: qsTranslate("Dunmar", "Каталог Yandex Cloud (folder id)")
                text: sheet.own.folder
                onTextEdited: sheet.own.folder = text
            }
            Field {
                objectName: "addressField"
                visible: sheetState.showAddress
                placeholderText: qsTranslate("Dunmar", "Адрес, например %1").arg("https://openrouter.ai/api/v1")
                text: sheet.own.baseURL
                onTextEdited: sheet.own.baseURL = text
            }
            Field {
                objectName: "modelField"
                placeholderText: qsTranslate("Dunmar", "Модель")
                text: sheet.own.modelName
                onTextEdited: sheet.own.modelName = text
            }
        }

        Rectangle {
            objectName: "saveButton"
            width: parent.width; height: 50; radius: 14
            color: Theme.accent
            opacity: sheetState.canSave ? 1 : 0.5
            scale: saveArea.pressed ? 0.94 : 1
            Row {
                anchors.centerIn: parent
                spacing: 8
                Spinner { visible: sheetState.checking; size: 20 }
                Text {
                    textFormat: Text.PlainText
                    text: sheetState.saveCaption
                    font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold
                    color: sheet.onAccent
                }
            }
            MouseArea { id: saveArea; anchors.fill: parent; enabled: sheetState.canSave; onClicked: sheetState.saveAndCheck() }
        }

        Row {
            objectName: "resultLine"
            visible: sheetState.showResult
            width: parent.width
            spacing: 4
            Text {
                text: sheetState.resultOk ? "\ue86c" : "\ue002"
                font.family: "Material Icons"; font.pixelSize: 13
                color: sheetState.resultOk ? sheet.success : sheet.warning
            }
            Text {
                width: parent.width - 20
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: sheetState.resultText
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: sheetState.resultOk ? sheet.success : sheet.warning
            }
        }

        Rectangle {
            width: parent.width
            height: switchColumn.implicitHeight + 28
            radius: 14
            color: Theme.controlSurface
            Column {
                id: switchColumn
                x: 14; anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 90
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: qsTranslate("Dunmar", "Думать моей моделью")
                    font.family: Theme.fontFamily; font.pixelSize: 15
                    color: Theme.knob
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: qsTranslate("Dunmar", "Вместо облака Дунмара — запас облака не тратится")
                    font.family: Theme.fontFamily; font.pixelSize: 12
                    color: Theme.mutedText
                }
            }
            ToggleSwitch {
                objectName: "preferredSwitch"
                anchors.right: parent.right; anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                checked: sheetState.preferred
                onToggled: sheetState.preferred = checked
            }
        }

        Text {
            objectName: "removeKeyButton"
            visible: sheetState.showRemoveKey
            textFormat: Text.PlainText
            text: qsTranslate("Dunmar", "Удалить ключ")
            font.family: Theme.fontFamily; font.pixelSize: 14
            color: sheet.danger
            MouseArea { anchors.fill: parent; onClicked: sheetState.removeKey() }
        }
    }
}
