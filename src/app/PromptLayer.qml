import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The confirmation a link asks for: title, message, "Отмена" and the
// confirm button; Escape cancels, Return confirms.
Item {
    id: layer
    readonly property var prompt: AppModel.prompt
    readonly property bool up: prompt.title !== undefined
    visible: up
    onUpChanged: if (up) confirmButton.forceActiveFocus()

    MouseArea { anchors.fill: parent }
    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }

    Rectangle {
        objectName: "prompt"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 380)
        height: column.implicitHeight + 40
        radius: 16
        color: Theme.sheetBackground
        border.width: 1; border.color: Theme.border
        Accessible.role: Accessible.Dialog
        Accessible.name: layer.up ? layer.prompt.title : ""
        Keys.onEscapePressed: AppModel.answerPrompt(false)

        Column {
            id: column
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text {
                width: parent.width; wrapMode: Text.Wrap
                text: layer.up ? layer.prompt.title : ""
                font.family: Theme.fontFamily; font.pixelSize: 17; font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading; Accessible.name: text
            }
            Text {
                width: parent.width; wrapMode: Text.Wrap
                text: layer.up ? layer.prompt.message : ""
                font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.secondaryText
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
            Row {
                spacing: 12
                anchors.right: parent.right
                FlatButton {
                    id: cancelButton
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Отмена")
                    onClicked: AppModel.answerPrompt(false)
                    Keys.onReturnPressed: AppModel.answerPrompt(false)
                    Keys.onSpacePressed: AppModel.answerPrompt(false)
                    Keys.onEscapePressed: AppModel.answerPrompt(false)
                    contentItem: Text {
                        text: qsTranslate("Dunmar", "Отмена")
                        font.family: Theme.fontFamily; font.pixelSize: 15
                        color: cancelButton.activeFocus ? Theme.primaryText : Theme.secondaryText
                    }
                }
                FlatButton {
                    id: confirmButton
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: layer.up ? layer.prompt.confirm : ""
                    onClicked: AppModel.answerPrompt(true)
                    Keys.onReturnPressed: AppModel.answerPrompt(true)
                    Keys.onSpacePressed: AppModel.answerPrompt(true)
                    Keys.onEscapePressed: AppModel.answerPrompt(false)
                    contentItem: Text {
                        text: layer.up ? layer.prompt.confirm : ""
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold
                        color: Theme.accentText
                    }
                }
            }
        }
    }
}
