import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// The task field with its one button: send while there is text, else the
// microphone that dictates into the field.
Row {
    id: composer
    required property ComputerSheetModel sheet
    readonly property alias field: field
    spacing: 10
    SheetPalette { id: pal }
    Connections {
        target: composer.sheet
        function onFocusWanted(focused) {
            if (focused)
                field.forceActiveFocus()
            else
                field.focus = false
        }
    }

    InputArea {
        id: field
        objectName: "taskField"
        width: composer.width - button.width - composer.spacing
        readonly property bool live: composer.sheet.listener.listening
        text: live ? composer.sheet.listener.text : composer.sheet.task
        readOnly: live
        placeholderText: composer.sheet.fieldPrompt
        placeholderTextColor: pal.caption
        font.family: Theme.fontFamily
        font.pointSize: 15
        color: pal.primary
        ground: pal.card
        leftPadding: 14; rightPadding: 14; topPadding: 11; bottomPadding: 11
        background: Rectangle { radius: 20; color: pal.card; border.width: field.activeFocus ? 1 : 0; border.color: pal.action }
        Accessible.name: qsTranslate("Dunmar", "Задача компьютеру")
        onTextChanged: if (!live) composer.sheet.task = text
        Keys.onReturnPressed: (event) => {
            if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) {
                if (composer.sheet.task.trim() !== "")
                    event.accepted = false
                return
            }
            composer.sheet.send()
        }
        Keys.onEnterPressed: (event) => composer.sheet.send()
    }

    SheetButton {
        id: button
        objectName: composer.sheet.sendShown ? "sendTask" : "dictate"
        anchors.bottom: field.bottom
        width: 42; height: 42
        ringRadius: 21
        scale_: 0.94
        enabled: !composer.sheet.sendShown || !composer.sheet.sending
        readonly property bool listening: composer.sheet.listener.listening
        text: composer.sheet.sendShown ? qsTranslate("Dunmar", "Отправить")
                                       : listening ? qsTranslate("Dunmar", "Остановить диктовку")
                                                   : qsTranslate("Dunmar", "Диктовать")
        background: Rectangle {
            radius: 21
            color: composer.sheet.sendShown ? pal.action : button.listening ? pal.alert : pal.well
        }
        contentItem: Symbol {
            name: composer.sheet.sendShown ? (composer.sheet.sending ? "ellipsis" : "arrow.up")
                                           : button.listening ? "stop.fill" : "mic.fill"
            size: 15
            bold: true
            color: composer.sheet.sendShown || button.listening ? pal.onAction : pal.lightAccent
        }
        onClicked: composer.sheet.sendShown ? composer.sheet.send() : composer.sheet.toggleListening()
    }
}
