import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The confirmation a link asks for: title, message, "Отмена" and the
// confirm button, which has the focus. While up it alone takes input (its
// ModalLayer); Escape cancels, Return confirms unless "Отмена" has the focus.
ModalLayer {
    id: layer
    readonly property var prompt: AppModel.prompt
    up: prompt.title !== undefined
    visible: up
    onCancelled: AppModel.answerPrompt(false)
    onAccepted: AppModel.answerPrompt(true)
    // Every prompt comes up with the confirm button's focus, whichever button
    // the last one was left from.
    onUpChanged: if (up) confirmButton.forceActiveFocus()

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
                    contentItem: Text {
                        text: qsTranslate("Dunmar", "Отмена")
                        font.family: Theme.fontFamily; font.pixelSize: 15
                        color: cancelButton.activeFocus ? Theme.primaryText : Theme.secondaryText
                    }
                }
                FlatButton {
                    id: confirmButton
                    focus: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: layer.up ? layer.prompt.confirm : ""
                    onClicked: AppModel.answerPrompt(true)
                    Keys.onSpacePressed: AppModel.answerPrompt(true)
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
