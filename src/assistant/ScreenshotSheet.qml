import QtQuick
import Dunmar.Kit
import Dunmar.Assistant
import Dunmar.Assistant.Models

// The picture-to-tasks cover: the picture, the steps, then the summary and
// the tasks to keep, or why the picture gave nothing.
Item {
    id: sheet
    required property var flow // the screenshots flow

    ScreenshotSheetModel { id: decide; flow: sheet.flow }

    Column {
        id: column
        anchors.fill: parent
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(680, parent.width)

        Row {
            x: 22; topPadding: 18
            spacing: 6
            height: 40
            Symbol { name: "text.viewfinder"; size: 14; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Скриншот → задачи")
                textFormat: Text.PlainText
                font: Theme.font(13, Font.Medium)
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Flickable {
            id: scroll
            width: parent.width
            height: parent.height - 40 - footer.height
            contentHeight: body.implicitHeight + 26
            clip: true
            Column {
                id: body
                x: 22; y: 14
                width: scroll.width - 44
                spacing: 18

                ScreenshotPreview {
                    objectName: "screenshotPreview"
                    width: parent.width
                    height: implicitHeight
                    flow: sheet.flow
                    visible: hasPicture
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTranslate("Dunmar", "Скриншот")
                }

                Column {
                    visible: decide.pane === "steps"
                    width: parent.width
                    topPadding: 4
                    spacing: 12
                    Repeater {
                        model: sheet.flow ? sheet.flow.steps : []
                        Row {
                            required property var modelData
                            spacing: 14
                            Spinner { visible: modelData.state === 1; width: 22; height: 22 }
                            Rectangle {
                                visible: modelData.state !== 1
                                width: 22; height: 22; radius: 11
                                color: modelData.state === 2 ? Theme.accent : "transparent"
                                border.width: 1.5
                                border.color: modelData.state === 2 ? Theme.accent : Theme.border
                            }
                            Column {
                                spacing: 2
                                Text {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.font(15)
                                    color: modelData.state === 0 ? Theme.secondaryText : Theme.primaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    visible: modelData.detail !== ""
                                    text: modelData.detail
                                    textFormat: Text.PlainText
                                    font: Theme.font(12)
                                    color: Theme.secondaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }

                Column {
                    visible: decide.pane === "result" && sheet.flow && sheet.flow.summary !== ""
                    width: parent.width
                    spacing: 6
                    SectionLabel {
                        label: qsTranslate("Dunmar", "Что на картинке"); color: Theme.accent
                        Accessible.role: Accessible.StaticText; Accessible.name: label
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: sheet.flow ? sheet.flow.summary : ""
                        textFormat: Text.PlainText
                        font: Theme.font(14.5)
                        lineHeight: 1.2
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Column {
                    visible: decide.pane === "result"
                    width: parent.width
                    spacing: 10
                    SectionLabel {
                        label: decide.tasksCaption; color: Theme.accent
                        Accessible.role: Accessible.StaticText; Accessible.name: label
                    }
                    Text {
                        visible: decide.rows.length === 0
                        text: qsTranslate("Dunmar", "Дел на картинке не нашлось.")
                        textFormat: Text.PlainText
                        font: Theme.font(13.5)
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    ChoiceList {
                        objectName: "screenshotChoices"
                        width: parent.width
                        choices: decide.rows
                        onToggled: id => decide.toggle(id)
                    }
                }

                Column {
                    visible: decide.pane === "failed"
                    width: parent.width
                    spacing: 8
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: sheet.flow ? sheet.flow.failMessage : ""
                        textFormat: Text.PlainText
                        font: Theme.font(15, Font.Medium)
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Попробуйте другую картинку — текст на ней должен быть чётким.")
                        textFormat: Text.PlainText
                        font: Theme.font(13)
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }

        Row {
            id: footer
            x: 22
            width: parent.width - 44
            height: 46 + 12 + 24
            topPadding: 12
            spacing: 10
            FooterButton {
                objectName: "screenshotCancel"
                width: 112
                label: qsTranslate("Dunmar", "Отмена")
                onClicked: decide.cancel()
            }
            FooterButton {
                objectName: "screenshotOther"
                visible: decide.pane === "failed"
                width: footer.width - 122
                filled: true
                label: qsTranslate("Dunmar", "Другая картинка")
                onClicked: decide.otherPicture()
            }
            FooterButton {
                objectName: "screenshotAdd"
                visible: decide.pane !== "failed"
                width: footer.width - 122
                filled: true
                enabled: decide.primaryEnabled
                opacity: enabled ? 1 : 0.45
                label: decide.primaryLabel
                onClicked: decide.primary()
            }
        }
    }

    component FooterButton: PressButton {
        id: button
        property string label
        property bool filled: false
        scale_: 0.97
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: if (enabled) clicked()
        Keys.onSpacePressed: if (enabled) clicked()
        contentItem: Rectangle {
            implicitHeight: 46
            radius: 12
            color: button.filled ? Theme.accent : "transparent"
            border.width: button.activeFocus ? 2 : 1
            border.color: button.activeFocus ? Theme.primaryText : button.filled ? Theme.accent : Qt.rgba(1, 1, 1, 0.16)
            Text {
                anchors.centerIn: parent
                text: button.label
                textFormat: Text.PlainText
                font: Theme.font(14.5, button.filled ? Font.DemiBold : Font.Normal)
                color: button.filled ? Theme.sheetBackground : Theme.primaryText
            }
        }
    }
}
