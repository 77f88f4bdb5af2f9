import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// The setup card: the numbered steps from opening a terminal to running the
// connect command. Its rows come from the sheet's model; it keeps no state.
Rectangle {
    id: guide
    required property ComputerSheetModel sheet
    objectName: "computerGuide"
    implicitHeight: rows.implicitHeight + 28
    radius: 16
    color: pal.card
    SheetPalette { id: pal }

    Column {
        id: rows
        x: 14; y: 14
        width: guide.width - 28
        spacing: 12
        Repeater {
            model: guide.sheet.guide
            delegate: Loader {
                required property var row
                width: rows.width
                sourceComponent: {
                    switch (row.kind) {
                    case "caption": return caption
                    case "step": return step
                    case "command": return command
                    case "chips": return chips
                    case "own": return own
                    case "login": return login
                    case "edits": return edits
                    case "key": return keyButton
                    case "save": return save
                    case "warning": return warning
                    case "payment": return payment
                    }
                    return null
                }
            }
        }
    }

    Component {
        id: caption
        SectionLabel {
            label: parent ? parent.row.text : ""
            color: pal.caption
            Accessible.role: Accessible.StaticText
            Accessible.name: parent ? parent.row.text : ""
        }
    }

    Component {
        id: step
        Row {
            readonly property var row: parent.row
            spacing: 10
            Rectangle {
                width: 22; height: 22; radius: 11
                color: pal.badge
                Text {
                    anchors.centerIn: parent
                    text: row.number
                    font.family: Theme.fontFamily
                    font.pointSize: 12
                    font.weight: Font.DemiBold
                    color: pal.onAction
                }
            }
            Text {
                width: rows.width - 32
                text: row.text
                textFormat: Text.MarkdownText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 13
                color: pal.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: row.text.replace(/\*\*|`/g, "")
            }
        }
    }

    Component {
        id: command
        Item {
            readonly property var row: parent.row
            implicitHeight: block.implicitHeight
            CommandBlock {
                id: block
                x: 32
                width: rows.width - 32
                command: row.command
                secret: row.secret
                note: row.note
                onCopy: guide.sheet.copyCommand(row.command, row.secret)
            }
        }
    }

    Component {
        id: chips
        Row {
            x: 34
            spacing: 8
            Repeater {
                model: guide.sheet.chips
                delegate: Chip {
                    required property var modelData
                    objectName: "agentChip_" + modelData.id
                    label: modelData.label
                    on: guide.sheet.agent === modelData.id
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: true
                    Accessible.checkable: true
                    Accessible.checked: on
                    onPicked: guide.sheet.agent = modelData.id
                }
            }
        }
    }

    Component {
        id: own
        Column {
            readonly property var row: parent.row
            spacing: 6
            InputField {
                objectName: "ownProgram"
                x: 34
                width: rows.width - 34
                text: guide.sheet.customCommand
                placeholderText: qsTranslate("Dunmar", "Например: ollama run qwen2.5")
                placeholderTextColor: pal.caption
                font.family: Theme.monoFamily
                font.pointSize: 13
                color: pal.primary
                ground: pal.card
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.name: placeholderText
                onTextEdited: guide.sheet.customCommand = text
            }
            Text {
                x: 34
                width: rows.width - 34
                text: row.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 11.5
                color: pal.muted
            }
        }
    }

    Component {
        id: login
        Item {
            readonly property var row: parent.row
            implicitHeight: box.height
            Rectangle {
                id: box
                x: 34
                width: rows.width - 34
                height: lines.implicitHeight + 24
                radius: 12
                color: Qt.rgba(pal.well.r, pal.well.g, pal.well.b, 0.6)
                Column {
                    id: lines
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Row {
                        spacing: 5
                        Symbol { name: "person.badge.key"; size: 13; color: pal.lightAccent }
                        Text {
                            text: row.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pointSize: 13
                            font.weight: Font.DemiBold
                            color: pal.lightAccent
                        }
                    }
                    Repeater {
                        model: row.lines
                        delegate: Row {
                            required property string modelData
                            spacing: 6
                            Text { text: "•"; color: pal.accent; font.pointSize: 12.5 }
                            Text {
                                width: lines.width - 14
                                text: modelData
                                textFormat: Text.MarkdownText
                                wrapMode: Text.Wrap
                                font.family: Theme.fontFamily
                                font.pointSize: 12.5
                                color: pal.secondary
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: edits
        DunmarSwitch {
            objectName: "editsSwitch"
            label: ""
            accessibleName: qsTranslate("Dunmar", "Разрешить менять файлы")
            checked: guide.sheet.edits
            onToggled: guide.sheet.edits = checked
            Column {
                width: parent.width
                spacing: 2
                Text {
                    width: parent.width
                    text: qsTranslate("Dunmar", "Разрешить менять файлы")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pointSize: 14
                    color: pal.primary
                }
                Text {
                    width: parent.width
                    text: qsTranslate("Dunmar", "Без этого ИИ только читает и отвечает. С этим — правит файлы в этой папке без вопросов.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pointSize: 11.5
                    color: pal.muted
                }
            }
        }
    }

    Component {
        id: keyButton
        SheetButton {
            objectName: "keyButton"
            text: parent ? parent.row.text : ""
            height: 48
            ringRadius: 14
            background: Rectangle { radius: 14; color: pal.action }
            contentItem: Text {
                text: parent ? parent.text : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pointSize: 15
                font.weight: Font.DemiBold
                color: pal.onAction
            }
            onClicked: guide.sheet.askForKey()
        }
    }

    Component {
        id: save
        SheetButton {
            x: 32
            objectName: "saveCommand"
            text: parent ? parent.row.text : ""
            contentItem: Row {
                spacing: 5
                Symbol { name: "square.and.arrow.down"; size: 13.5; color: pal.accent }
                Text {
                    text: qsTranslate("Dunmar", "Сохранить в файл")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pointSize: 13.5
                    font.weight: Font.Medium
                    color: pal.accent
                }
            }
            onClicked: guide.sheet.saveCommandAtHome()
        }
    }

    Component {
        id: warning
        Row {
            x: 32
            spacing: 5
            Symbol { name: "exclamationmark.shield"; size: 11.5; color: pal.warning }
            Text {
                width: rows.width - 60
                text: parent ? parent.parent.row.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 11.5
                color: pal.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: payment
        Row {
            spacing: 5
            Symbol { name: "info.circle"; size: 12; color: pal.caption }
            Text {
                width: rows.width - 20
                text: parent ? parent.parent.row.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 12
                color: pal.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
