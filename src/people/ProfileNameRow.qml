import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The profile's "Имя": the field and, while it differs from the saved name,
// the save button; Return saves too.
Column {
    id: row
    required property QtObject app
    objectName: "profileName"
    spacing: 8

    ProfileNameModel {
        id: nameModel
        cloud: app.cloud
        nav: app.nav
        onNameSaved: app.settings.reload()
    }
    Component.onCompleted: nameModel.load()

    SectionLabel { text: qsTranslate("Dunmar", "Имя"); color: Theme.mutedText }
    Row {
        width: parent.width
        spacing: 8
        InputField {
            objectName: "profileNameField"
            width: parent.width - (saveButton.visible ? saveButton.width + 8 : 0)
            height: 48
            text: nameModel.name
            placeholderText: qsTranslate("Dunmar", "Как вас подписать")
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.primaryText
            leftPadding: 14
            rightPadding: 14
            inputMethodHints: Qt.ImhPreferUppercase
            background: Rectangle { radius: 14; color: Theme.deepSurface }
            Accessible.name: qsTranslate("Dunmar", "Как вас подписать")
            onTextEdited: nameModel.name = text
            onAccepted: nameModel.save()
        }
        PressButton {
            id: saveButton
            objectName: "profileNameSave"
            visible: nameModel.canSave
            width: 48; height: 48
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTranslate("Dunmar", "Сохранить имя")
            contentItem: Item {
                Symbol { anchors.centerIn: parent; name: "checkmark"; size: 15; bold: true; color: Theme.onAccent }
            }
            background: Rectangle { radius: 14; color: Theme.accent; border.width: saveButton.visualFocus ? 2 : 0; border.color: Theme.primaryText }
            onClicked: nameModel.save()
            Keys.onReturnPressed: clicked()
            Keys.onSpacePressed: clicked()
        }
    }
}
