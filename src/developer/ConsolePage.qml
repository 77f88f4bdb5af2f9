import QtQuick
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Developer

// The developer console: the computer and its folder, the task field with
// dictation, the quick commands, the job cards with stop and copy, the
// computer's actions and the setup sheet. Polls while on screen.
Item {
    id: page
    required property QtObject app
    property alias screenModel: screen
    implicitWidth: 640
    implicitHeight: 720

    ConsoleModel {
        id: screen
        objectName: "consoleModel"
        cloud: page.app ? page.app.cloud : null
        shown: page.visible && page.Window.window !== null && page.Window.window.visible
    }
    
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        // The computer: name, presence, choice and actions.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                objectName: "presenceDot"
                width: 10; height: 10; radius: 5
                color: screen.online ? "#8fd1a4" : Theme.mutedText
            }
            Column {
                Layout.fillWidth: true
                Text {
                    objectName: "computerName"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: screen.hasComputer ? screen.computerName : qsTranslate("Dunmar", "Разработчик")
                    textFormat: Text.PlainText
                    width: parent.width
                    elide: Text.ElideRight
                    font: Theme.font(17, Font.DemiBold)
                    color: Theme.primaryText
                }
                Text {
                    objectName: "presence"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: screen.presence
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Theme.mutedText
                }
            }
            ActionButton {
                objectName: "setupButton"
                visible: !screen.hasComputer
                text: qsTranslate("Dunmar", "Подключить компьютер")
                accent: true
                onClicked: screen.openSetup()
            }
            ActionButton {
                objectName: "addComputer"
                visible: screen.multi && screen.hasComputer
                text: qsTranslate("Dunmar", "Добавить компьютер")
                onClicked: screen.openAdd()
            }
        }

        // The user's computers, while the account lists several.
        Flow {
            objectName: "computerChoice"
            Layout.fillWidth: true
            visible: screen.multi && screen.computers.length > 0
            spacing: 6
            Repeater {
                model: screen.computers
                Chip {
                    required property var modelData
                    objectName: "computer_" + modelData.id
                    label: modelData.name
                    on: modelData.selected
                    onClicked: screen.chooseComputer(modelData.id)
                }
            }
        }

        // The chosen computer's actions and their prompts.
        Flow {
            Layout.fillWidth: true
            visible: screen.hasComputer && !screen.state.renaming && !screen.state.confirmRemove
            spacing: 8
            ActionButton {
                objectName: "renameComputer"
                visible: screen.multi
                text: qsTranslate("Dunmar", "Переименовать")
                size: 12.5
                onClicked: screen.startRename()
            }
            ActionButton {
                objectName: "rekeyComputer"
                text: screen.rekeyText
                size: 12.5
                onClicked: screen.openRekey()
            }
            ActionButton {
                objectName: "removeComputer"
                visible: screen.multi
                text: qsTranslate("Dunmar", "Удалить")
                destructive: true
                size: 12.5
                onClicked: screen.askRemove()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: screen.state.renaming
            spacing: 8
            InputField {
                id: nameField
                objectName: "nameField"
                Accessible.name: placeholderText
                Layout.fillWidth: true
                placeholderText: qsTranslate("Dunmar", "Имя компьютера")
                text: screen.state.newName
                onTextEdited: screen.state.newName = text
                onAccepted: screen.commitRename()
                Keys.onEscapePressed: screen.cancelRename()
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            ActionButton { objectName: "saveName"; text: qsTranslate("Dunmar", "Сохранить"); accent: true; onClicked: screen.commitRename() }
            ActionButton { text: qsTranslate("Dunmar", "Отмена"); onClicked: screen.cancelRename() }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: screen.state.confirmRemove
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: qsTranslate("Dunmar", "Удалить «%1»? Его ключ перестанет работать.").arg(screen.computerName)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(13)
                color: Theme.primaryText
            }
            ActionButton { objectName: "confirmRemove"; text: qsTranslate("Dunmar", "Удалить"); destructive: true; onClicked: screen.confirmRemove() }
            ActionButton { objectName: "cancelRemove"; text: qsTranslate("Dunmar", "Отмена"); onClicked: screen.cancelRemove() }
        }

        // The folder the tasks go to.
        Flow {
            objectName: "folderChoice"
            Layout.fillWidth: true
            visible: screen.folders.length > 0
            spacing: 6
            Repeater {
                model: screen.folders
                Chip {
                    required property string modelData
                    objectName: "folder_" + index
                    required property int index
                    label: modelData
                    on: modelData === screen.folder
                    onClicked: screen.chooseFolder(modelData === screen.folder ? "" : modelData)
                }
            }
        }

        Text {
            objectName: "consoleHint"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            visible: text !== ""
            text: screen.error !== "" ? screen.error : screen.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.font(12.5)
            color: screen.error !== "" ? Theme.warningText : Theme.mutedText
        }

        // The task field and its button.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            InputArea {
                id: taskField
                objectName: "taskField"
                Accessible.name: qsTranslate("Dunmar", "Задача компьютеру")
                Layout.fillWidth: true
                readOnly: screen.listening
                placeholderText: screen.listening ? qsTranslate("Dunmar", "Говорите…") : qsTranslate("Dunmar", "Задача компьютеру")
                text: screen.listening ? screen.heard : screen.state.task
                onTextChanged: if (!screen.listening && text !== screen.state.task) screen.state.task = text
                // Tab moves on rather than typing a tab.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onReturnPressed: (event) => {
                    if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) {
                        event.accepted = false
                        return
                    }
                    screen.send()
                }
            }
            PressButton {
                objectName: screen.canSend || screen.state.sending ? "sendButton" : "micButton"
                focusPolicy: Qt.StrongFocus
                enabled: !screen.state.sending
                Accessible.name: screen.canSend ? qsTranslate("Dunmar", "Отправить") : qsTranslate("Dunmar", "Диктовать")
                onClicked: screen.canSend ? screen.send() : screen.toggleListening()
                contentItem: Rectangle {
                    implicitWidth: 42; implicitHeight: 42; radius: 21
                    color: screen.listening ? "#d97a6c" : screen.canSend || screen.state.sending ? Theme.accent : Theme.controlSurface
                    border.width: parent.activeFocus ? 2 : 0
                    border.color: Theme.primaryText
                    Symbol {
                        anchors.centerIn: parent
                        size: 15
                        bold: true
                        color: screen.canSend || screen.listening ? Theme.onAccent : Theme.accentText
                        name: screen.state.sending ? "ellipsis" : screen.canSend ? "arrow.up" : screen.listening ? "stop.fill" : "mic.fill"
                    }
                }
            }
        }

        // Quick commands: a click fills the field, nothing is sent.
        Flow {
            objectName: "quickCommands"
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: screen.quick
                FlatButton {
                    required property string modelData
                    objectName: "quick_" + modelData
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData
                    onClicked: { screen.fill(modelData); taskField.forceActiveFocus() }
                    Keys.onReturnPressed: clicked()
                    Keys.onDeletePressed: screen.removeQuick(modelData)
                    contentItem: Rectangle {
                        implicitWidth: pill.implicitWidth + 22
                        implicitHeight: pill.implicitHeight + 14
                        radius: height / 2
                        color: Theme.selectedFill
                        border.width: parent.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        Text {
                            id: pill
                            anchors.centerIn: parent
                            text: modelData
                            textFormat: Text.PlainText
                            font: Theme.font(12.5)
                            color: Theme.accentText
                        }
                    }
                }
            }
            ActionButton {
                objectName: "addQuick"
                visible: !screen.state.addingQuick
                text: "+"
                size: 12.5
                Accessible.name: qsTranslate("Dunmar", "Своя команда")
                onClicked: screen.startQuick()
            }
            InputField {
                objectName: "quickField"
                Accessible.name: placeholderText
                visible: screen.state.addingQuick
                width: 260
                placeholderText: qsTranslate("Dunmar", "Своя команда")
                text: screen.state.newQuick
                onTextEdited: screen.state.newQuick = text
                onAccepted: screen.commitQuick()
                Keys.onEscapePressed: screen.cancelQuick()
                onVisibleChanged: if (visible) forceActiveFocus()
            }
        }

        // The jobs, newest first.
        ListView {
            id: jobList
            objectName: "jobList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: screen.jobs
            reuseItems: true
            delegate: JobCard {
                width: jobList.width
                owner: screen
            }
        }
    }

    // The setup sheet of the computer area, over the console.
    Rectangle {
        objectName: "setupSheet"
        anchors.fill: parent
        visible: screen.sheetOpen
        color: Qt.rgba(0, 0, 0, 0.45)
        MouseArea { anchors.fill: parent; onClicked: screen.closeSheet() }
        Keys.onEscapePressed: screen.closeSheet()
        Loader {
            id: sheet
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 560)
            height: Math.min(parent.height - 40, 760)
            active: screen.sheetOpen
            Component.onCompleted: setSource(screen.sheetUrl, { app: page.app, adding: screen.sheetAdds, rekey: screen.sheetRekeys })
            onActiveChanged: if (active) setSource(screen.sheetUrl, { app: page.app, adding: screen.sheetAdds, rekey: screen.sheetRekeys })
        }
        ActionButton {
            objectName: "closeSheet"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            text: qsTranslate("Dunmar", "Готово")
            onClicked: screen.closeSheet()
        }
    }
}
