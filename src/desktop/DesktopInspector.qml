import QtQuick
import Dunmar.Kit
import Dunmar.Desktop.Models
import Dunmar.Assistant.Models

// The right column of the desktop on wide windows: the day's heading, the ask
// box with the assistant's short answer, and the today panes (meetings, what
// is burning, today's reminders, the assignments waiting for the user).
Item {
    id: inspector
    required property QtObject app
    objectName: "desktopInspector"
    readonly property alias model: decide
    width: 330
    height: parent ? parent.height : 660

    InspectorModel {
        id: decide
        calendar: app.calendar
        tasks: app.tasks
        reminders: app.reminders
        team: app.team
    }

    AskBoxModel {
        id: askBox
        engine: app.assistant
    }

    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.14 }
    Rectangle { width: 1; height: parent.height; color: Theme.knob; opacity: 0.06 }

    Flickable {
        id: scroll
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 30 + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 20; y: 30
            width: scroll.width - 40
            spacing: 18

            Column {
                spacing: 2
                Text {
                    objectName: "inspectorHeading"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: decide.heading
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    color: Theme.knob
                }
                Text {
                    objectName: "inspectorDate"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: decide.dateLine
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.mutedText
                }
            }

            Column {
                width: column.width
                spacing: 8
                Rectangle {
                    width: parent.width
                    height: 38
                    radius: 12
                    color: Theme.controlSurface
                    border.width: 1
                    border.color: Theme.border
                    InputField {
                        id: askField
                        objectName: "inspectorAsk"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 6 + 26 + 8
                        background: null
                        text: askBox.ask
                        onTextEdited: askBox.ask = text
                        onAccepted: askBox.submitAsk()
                        placeholderText: qsTranslate("Dunmar", "Спросите Дунмар…")
                        placeholderTextColor: Theme.dimText
                        color: Theme.primaryText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        Accessible.role: Accessible.EditableText
                        Accessible.name: qsTranslate("Dunmar", "Спросите Дунмар…")
                    }
                    // The microphone: the voice command sheet; the ask text stays.
                    FlatButton {
                        objectName: "inspectorMic"
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        visible: ViewRegistry.names.indexOf("sheet.pick") >= 0
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTranslate("Dunmar", "Сказать команду")
                        Keys.onReturnPressed: clicked()
                        Keys.onSpacePressed: clicked()
                        onClicked: app.openSheet(AppSheet.Pick)
                        contentItem: Rectangle {
                            implicitWidth: 26
                            implicitHeight: 26
                            radius: 13
                            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                            border.width: parent.activeFocus ? 2 : 0
                            border.color: Theme.primaryText
                            Symbol { anchors.centerIn: parent; name: "mic.fill"; size: 12; color: Theme.accent }
                        }
                    }
                }
                Row {
                    visible: askBox.thinking
                    spacing: 8
                    Spinner { size: 12; lineWidth: 1.5; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTranslate("Dunmar", "Думаю…")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.mutedText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Rectangle {
                    visible: !askBox.thinking && askBox.hasAnswer
                    width: parent.width
                    height: answerText.implicitHeight + 24
                    radius: 12
                    color: Theme.controlSurface
                    TextEdit {
                        id: answerText
                        objectName: "inspectorAnswer"
                        x: 12; y: 12
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        textFormat: TextEdit.PlainText
                        text: askBox.answer
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                // The choice the reply asks for: a tick per row, then its confirm button.
                Repeater {
                    model: askBox.thinking ? [] : askBox.choices
                    delegate: FlatButton {
                        id: choiceRow
                        required property var modelData
                        width: column.width
                        checkable: true
                        checked: modelData.picked
                        focusPolicy: Qt.StrongFocus
                        text: modelData.title
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.title
                        Accessible.onPressAction: clicked()
                        onClicked: askBox.toggleChoice(modelData.id)
                        contentItem: Row {
                            spacing: 8
                            CheckCircle {
                                size: 16
                                done: choiceRow.modelData.picked
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                width: column.width - 24
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: choiceRow.modelData.title + (choiceRow.modelData.detail ? " — " + choiceRow.modelData.detail : "")
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: choiceRow.activeFocus ? Theme.primaryText : Theme.secondaryText
                            }
                        }
                    }
                }
                FlatButton {
                    id: confirmButton
                    objectName: "inspectorConfirm"
                    visible: !askBox.thinking && askBox.confirm.length > 0
                    enabled: askBox.canConfirm
                    focusPolicy: Qt.StrongFocus
                    text: askBox.confirm
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    onClicked: askBox.applyChoices()
                    contentItem: Text {
                        text: confirmButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: confirmButton.enabled ? Theme.accentText : Theme.mutedText
                    }
                }
                FlatButton {
                    id: undoButton
                    objectName: "inspectorUndo"
                    visible: !askBox.thinking && askBox.hasUndo
                    focusPolicy: Qt.StrongFocus
                    text: qsTranslate("Dunmar", "Отменить")
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    onClicked: askBox.undo()
                    contentItem: Text {
                        text: undoButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.accentText
                    }
                }
            }

            Repeater {
                model: decide.panes
                delegate: TodayPane {
                    required property var modelData
                    pane: modelData
                    width: column.width
                    onConnectCalendar: decide.connectCalendar()
                    onRemoveMeeting: id => decide.removeMeeting(id)
                    onRecordMeeting: id => app.recordCalendarMeeting(id)
                    onTickTask: id => decide.tickTask(id)
                    onTickReminder: id => decide.tickReminder(id)
                }
            }
        }
    }
}
