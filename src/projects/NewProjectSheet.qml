import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Projects.Models

// A new board from a name and a template. Escape and "Закрыть" close it
// (the frame), "Создать" makes the board and opens it.
Item {
    id: sheet
    required property QtObject app
    signal dismiss()

    NewProjectSheetModel {
        id: sheetModel
        nav: app.nav
        store: app.projects
    }

    Component.onCompleted: nameField.forceActiveFocus()

    function create() {
        sheetModel.create()
        sheet.dismiss()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        T.ScrollBar.vertical: ThinScrollBar {}
        Column {
            id: content
            x: 20; y: 24
            width: Math.min(parent.width - 40, 620)
            spacing: 16

            Text {
                text: qsTranslate("Dunmar", "Новый проект")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 24; font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Rectangle {
                width: parent.width
                height: nameField.implicitHeight + 28
                radius: 14
                color: Theme.controlSurface
                border.width: nameField.activeFocus ? 1 : 0
                border.color: Theme.accent
                TextInput {
                    id: nameField
                    objectName: "projectNameField"
                    x: 14; y: 14
                    width: parent.width - 28
                    text: sheetModel.name
                    onTextEdited: sheetModel.name = text
                    font.family: Theme.fontFamily; font.pixelSize: 16
                    color: Theme.primaryText
                    selectionColor: Theme.accent
                    clip: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTranslate("Dunmar", "Название проекта")
                    Keys.onReturnPressed: sheet.create()
                    Keys.onEnterPressed: sheet.create()
                    Text {
                        visible: nameField.text === ""
                        text: qsTranslate("Dunmar", "Название: сайт, ремонт склада, клиент «Ромашка»")
                        textFormat: Text.PlainText
                        font: nameField.font
                        color: Theme.mutedText
                    }
                }
            }

            SectionLabel { label: qsTranslate("Dunmar", "Шаблон") }

            Grid {
                id: grid
                width: parent.width
                columns: 2
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: sheetModel.templates
                    FlatButton {
                        id: tile
                        required property var modelData
                        width: (grid.width - 10) / 2
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Accessible.checkable: true
                        Accessible.checked: modelData.selected
                        onClicked: sheetModel.templateId = modelData.id
                        Keys.onSpacePressed: sheetModel.templateId = modelData.id
                        Keys.onReturnPressed: sheetModel.templateId = modelData.id
                        contentItem: Rectangle {
                            implicitHeight: tileColumn.implicitHeight + 24
                            radius: 14
                            color: tile.modelData.selected ? Theme.selectedFill : Theme.controlSurface
                            border.width: tile.activeFocus ? 2 : 1
                            border.color: tile.modelData.selected || tile.activeFocus ? Theme.accent : Theme.line
                            Column {
                                id: tileColumn
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 6
                                Symbol { name: tile.modelData.icon; size: 16; color: tile.modelData.color }
                                Text {
                                    text: tile.modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium
                                    color: Theme.primaryText
                                }
                                Text {
                                    width: parent.width
                                    height: fontMetrics.lineSpacing * 2
                                    text: tile.modelData.columnsLine
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily; font.pixelSize: 10
                                    color: Theme.mutedText
                                    FontMetrics { id: fontMetrics; font.family: Theme.fontFamily; font.pixelSize: 10 }
                                }
                            }
                        }
                    }
                }
            }

            PressButton {
                id: createButton
                objectName: "projectCreateButton"
                width: parent.width
                scale_: 0.97
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Создать")
                onClicked: sheet.create()
                Keys.onReturnPressed: sheet.create()
                Keys.onSpacePressed: sheet.create()
                contentItem: Rectangle {
                    implicitHeight: 50
                    radius: 14
                    color: Theme.accent
                    border.width: createButton.activeFocus ? 2 : 0
                    border.color: Theme.primaryText
                    Text {
                        anchors.centerIn: parent
                        text: qsTranslate("Dunmar", "Создать")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold
                        color: Theme.sheetBackground
                    }
                }
            }
        }
    }
}
