import QtQuick
import Dunmar.Reminders.Models
import QtQuick.Layouts
import Dunmar.Kit

// The sheet that edits one reminder; every choice is written at once.
Rectangle {
    id: sheet
    required property QtObject app
    property alias reminderId: editor.reminderId
    property alias model: editor
    // The width the host keeps at the top-right corner (its close button).
    property real cornerReserve: 0
    color: Theme.sheetBackground
    implicitWidth: 420
    implicitHeight: column.implicitHeight

    ReminderEditorModel {
        id: editor
        nav: app.nav
        store: app.reminders
        // A reminder gone from the loaded store closes the sheet; checked on a later
        // turn, once the store is bound (the id may come before it).
        onChanged: Qt.callLater(sheet.closeIfGone)
    }
    function closeIfGone() {
        if (editor.store && editor.store.loaded && !editor.exists && editor.reminderId !== "")
            editor.close()
    }
    Component.onCompleted: editor.load()
    Component.onDestruction: editor.leave()

    component Caption: SectionLabel { color: RemindersLook.mutedText }
    component Chips: Flow {
        id: flow
        property var chips: []
        signal picked(var chip)
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: flow.chips
            Chip {
                required property var modelData
                label: modelData.label
                on: modelData.on
                radius: 9
                onPicked: flow.picked(modelData)
            }
        }
    }

    ColumnLayout {
        id: column
        visible: editor.exists
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: Math.max(18, sheet.cornerReserve); Layout.topMargin: 12; Layout.bottomMargin: 6
            Text {
                Layout.fillWidth: true
                text: editor.deleteLabel
                textFormat: Text.PlainText
                color: RemindersLook.overdue
                font.family: Theme.fontFamily
                font.pixelSize: 15
                Accessible.role: Accessible.Button
                Accessible.name: text
                MouseArea { anchors.fill: parent; onClicked: editor.tapDelete() }
            }
            Text {
                text: qsTranslate("Dunmar", "Напоминание")
                textFormat: Text.PlainText
                color: RemindersLook.primaryText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: qsTranslate("Dunmar", "Готово")
                textFormat: Text.PlainText
                color: RemindersLook.accent
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Button
                Accessible.name: text
                MouseArea { anchors.fill: parent; onClicked: editor.done() }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 10; Layout.bottomMargin: 30
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: titleField.implicitHeight + 24
                radius: 14
                color: RemindersLook.field
                TextEdit {
                    id: titleField
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14; anchors.topMargin: 12; anchors.bottomMargin: 12
                    text: editor.title
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: RemindersLook.primaryText
                    selectionColor: RemindersLook.strongAccent
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTranslate("Dunmar", "Что напомнить")
                    onTextChanged: editor.title = text
                    Keys.onReturnPressed: editor.submitTitle()
                    Text {
                        visible: titleField.text === ""
                        text: qsTranslate("Dunmar", "Что напомнить")
                        textFormat: Text.PlainText
                        color: RemindersLook.mutedText
                        font: titleField.font
                    }
                }
            }

            Rectangle {
                visible: editor.notes !== ""
                Layout.fillWidth: true
                implicitHeight: notesText.implicitHeight + 24
                radius: 14
                color: Qt.rgba(RemindersLook.field.r, RemindersLook.field.g, RemindersLook.field.b, 0.6)
                TextEdit {
                    id: notesText
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14; anchors.topMargin: 12; anchors.bottomMargin: 12
                    readOnly: true
                    selectByMouse: true
                    text: editor.notes
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: RemindersLook.editorNotes
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }

            Flow {
                visible: editor.listChips.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: editor.listChips
                    Chip {
                        required property var modelData
                        label: modelData.label
                        on: modelData.on
                        hasDot: true
                        dot: modelData.color
                        vPad: 6
                        radius: 14
                        onPicked: editor.moveTo(modelData.key)
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Caption { label: qsTranslate("Dunmar", "Когда") }
                Chips {
                    chips: editor.dayChips
                    onPicked: (chip) => chip.key === "date" ? editor.toggleCalendar() : editor.pickDay(chip.key)
                }
                MonthGrid {
                    ground: RemindersLook.field
                    visible: editor.calendarOpen
                    Layout.fillWidth: true
                    month: editor.month
                    selected: editor.selectedDay
                    onMonthChanged: editor.month = month
                    onPick: (day) => editor.pickGridDay(day)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Caption { label: qsTranslate("Dunmar", "Время") }
                Chips { chips: editor.timeChips; onPicked: (chip) => editor.pickTime(chip.key) }
                Rectangle {
                    visible: editor.customTime
                    Layout.fillWidth: true
                    implicitHeight: stepper.implicitHeight + 20
                    radius: 14
                    color: RemindersLook.field
                    Row {
                        id: stepper
                        anchors.centerIn: parent
                        spacing: 18
                        Rectangle {
                            width: 36; height: 36; radius: 18; color: RemindersLook.disc
                            anchors.verticalCenter: parent.verticalCenter
                            Symbol { anchors.centerIn: parent; name: "minus"; size: 16; color: RemindersLook.primaryText }
                            MouseArea { anchors.fill: parent; pressAndHoldInterval: 400; onClicked: editor.stepTime(-1)
                                        Timer { interval: 150; repeat: true; running: parent.pressed && parent.containsPress; onTriggered: editor.stepTime(-1) } }
                        }
                        Text {
                            width: Math.max(90, implicitWidth)
                            horizontalAlignment: Text.AlignHCenter
                            anchors.verticalCenter: parent.verticalCenter
                            text: editor.stepperText
                            textFormat: Text.PlainText
                            color: RemindersLook.primaryText
                            font.family: Theme.monoFamily
                            font.pixelSize: 26
                        }
                        Rectangle {
                            width: 36; height: 36; radius: 18; color: RemindersLook.disc
                            anchors.verticalCenter: parent.verticalCenter
                            Symbol { anchors.centerIn: parent; name: "plus"; size: 16; color: RemindersLook.primaryText }
                            MouseArea { anchors.fill: parent; onClicked: editor.stepTime(1)
                                        Timer { interval: 150; repeat: true; running: parent.pressed && parent.containsPress; onTriggered: editor.stepTime(1) } }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Dunmar", "шаг 15 мин")
                            textFormat: Text.PlainText
                            color: RemindersLook.mutedText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Caption { label: qsTranslate("Dunmar", "Повтор") }
                Chips { chips: editor.repeatChips; onPicked: (chip) => editor.pickRepeat(chip.index) }
            }
        }
    }
}
