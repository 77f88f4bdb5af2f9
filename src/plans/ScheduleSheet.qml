import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People
import Dunmar.Plans.Models

// The new-meeting sheet: the phrase, the participants (suggested, or from the
// contact book), the start and the length; "Назначить" puts the meeting into
// Dunmar's calendar and closes; the invitation follows in the share sheet.
FocusScope {
    id: sheet
    required property QtObject app
    signal dismiss()
    focus: true
    // The day and time picker is unfolded.
    property bool picking: false
    // The contact picker is up.
    property bool pickingContact: false

    ScheduleSheetModel {
        id: schedule
        nav: app.nav
        calendar: app.calendar
        people: app.people
        team: app.team
        members: app.members
        host: app.planHost
    }
    Component.onCompleted: {
        schedule.applyDraft(app.scheduleDraft.people, app.scheduleDraft.title)
        if (schedule.focusPhrase)
            phraseField.forceActiveFocus()
        else
            Qt.callLater(() => sheet.forceActiveFocus())
    }
    // One day back or on, by the mouse or the keyboard.
    component DayStep: PressButton {
        id: stepButton
        property int step: 1
        property string symbol
        property string label
        anchors.verticalCenter: parent.verticalCenter
        scale_: 0.94
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        onClicked: schedule.stepDay(step)
        Keys.onReturnPressed: schedule.stepDay(step)
        Keys.onSpacePressed: schedule.stepDay(step)
        contentItem: Rectangle {
            implicitWidth: 36; implicitHeight: 36; radius: 18
            color: Theme.controlSurface
            border.width: stepButton.activeFocus ? 2 : 0
            border.color: Theme.accent
            Symbol { anchors.centerIn: parent; name: stepButton.symbol; size: 14; color: Theme.primaryText }
        }
    }

    Keys.onEscapePressed: schedule.close()

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 20; y: 24
            width: Math.min(parent.width - 40, 560)
            spacing: 18

            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, mascotBox.visible ? mascotBox.height : 0)
                Text {
                    id: heading
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Новая встреча")
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    font: Theme.font(24, Font.Medium)
                    color: Theme.primaryText
                }
                Item {
                    id: mascotBox
                    visible: MascotSettings.shown
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56; height: 44
                    Mascot {
                        objectName: "scheduleMascot"
                        anchors.centerIn: parent
                        size: 56
                        mood: schedule.mood
                        still: false
                        interactive: false
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTranslate("Dunmar", "Дунмар")
                        Accessible.description: schedule.mood
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: phraseField.implicitHeight + 28
                radius: 14
                color: Theme.controlSurface
                border.width: 1
                border.color: phraseField.activeFocus ? Theme.accent : Theme.border
                InputArea {
                    id: phraseField
                    objectName: "schedulePhrase"
                    x: 14; y: 14
                    width: parent.width - 28
                    wrapMode: TextEdit.Wrap
                    text: schedule.phrase
                    placeholderText: qsTranslate("Dunmar", "Встреча с Олегом завтра в 15 про тарифы")
                    Accessible.name: qsTranslate("Dunmar", "Что за встреча")
                    font: Theme.font(16)
                    color: Theme.primaryText
                    background: null
                    padding: 0
                    onTextChanged: schedule.phrase = text
                    Keys.onReturnPressed: (event) => {
                        if (event.modifiers & Qt.ShiftModifier)
                            event.accepted = false
                        else
                            sheet.forceActiveFocus()
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "Когда") }
                PressButton {
                    id: whenButton
                    objectName: "schedulePickWhen"
                    width: parent.width
                    scale_: 0.97
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "День и время") + ": " + schedule.whenLine
                    onClicked: sheet.picking = !sheet.picking
                    Keys.onReturnPressed: sheet.picking = !sheet.picking
                    Keys.onSpacePressed: sheet.picking = !sheet.picking
                    contentItem: Rectangle {
                        implicitHeight: whenRow.implicitHeight + 20
                        radius: 12
                        color: Theme.controlSurface
                        border.width: whenButton.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        Row {
                            id: whenRow
                            x: 12; y: 10
                            spacing: 8
                            Symbol { anchors.verticalCenter: parent.verticalCenter; name: "calendar"; size: 14; color: Theme.accentText }
                            Text {
                                text: schedule.whenLine
                                textFormat: Text.PlainText
                                font: Theme.font(14.5)
                                color: Theme.primaryText
                            }
                        }
                    }
                }
                Row {
                    visible: sheet.picking
                    spacing: 8
                    DayStep { step: -1; symbol: "chevron.left"; label: qsTranslate("Dunmar", "Днём раньше") }
                    DayStep { step: 1; symbol: "chevron.right"; label: qsTranslate("Dunmar", "Днём позже") }
                    Item { width: 8; height: 1 }
                    NumberField {
                        id: hourBox
                        objectName: "scheduleHour"
                        from: 0; to: 23
                        value: schedule.startHour
                        editable: true
                        Accessible.name: qsTranslate("Dunmar", "Часы")
                        onValueModified: schedule.pickTime(value, minuteBox.value)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ":"
                        textFormat: Text.PlainText
                        font: Theme.font(16, Font.Medium)
                        color: Theme.primaryText
                    }
                    NumberField {
                        id: minuteBox
                        objectName: "scheduleMinute"
                        from: 0; to: 59
                        stepSize: 5
                        value: schedule.startMinute
                        editable: true
                        Accessible.name: qsTranslate("Dunmar", "Минуты")
                        onValueModified: schedule.pickTime(hourBox.value, value)
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: schedule.durations
                        delegate: Chip {
                            required property var modelData
                            objectName: "scheduleDuration"
                            label: modelData.label
                            on: modelData.on
                            size: 13; hPad: 11; vPad: 6; radius: 14
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: modelData.label
                            Accessible.checked: modelData.on
                            onPicked: schedule.minutes = modelData.minutes
                            Keys.onReturnPressed: schedule.minutes = modelData.minutes
                            Keys.onSpacePressed: schedule.minutes = modelData.minutes
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "С кем") }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: schedule.chips
                        delegate: Chip {
                            required property var modelData
                            objectName: "schedulePerson"
                            label: modelData.name
                            on: modelData.on
                            size: 13; hPad: 11; vPad: 6; radius: 14
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: modelData.name
                            Accessible.checked: modelData.on
                            onPicked: schedule.togglePerson(modelData.name)
                            Keys.onReturnPressed: schedule.togglePerson(modelData.name)
                            Keys.onSpacePressed: schedule.togglePerson(modelData.name)
                        }
                    }
                    PressButton {
                        id: contactsButton
                        objectName: "scheduleContacts"
                        scale_: 0.96
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTranslate("Dunmar", "Из контактов")
                        onClicked: sheet.pickingContact = true
                        Keys.onReturnPressed: sheet.pickingContact = true
                        Keys.onSpacePressed: sheet.pickingContact = true
                        contentItem: Rectangle {
                            implicitWidth: contactsRow.implicitWidth + 22
                            implicitHeight: contactsRow.implicitHeight + 12
                            radius: height / 2
                            color: "transparent"
                            border.width: contactsButton.activeFocus ? 2 : 1
                            border.color: Theme.accent
                            Row {
                                id: contactsRow
                                anchors.centerIn: parent
                                spacing: 4
                                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "person.crop.circle.badge.plus"; size: 13; color: Theme.accentText }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: contactsButton.Accessible.name
                                    textFormat: Text.PlainText
                                    font: Theme.font(13)
                                    color: Theme.accentText
                                }
                            }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "Где") }
                InputField {
                    objectName: "schedulePlace"
                    width: parent.width
                    text: schedule.place
                    placeholderText: qsTranslate("Dunmar", "Офис, адрес или ссылка")
                    Accessible.name: qsTranslate("Dunmar", "Где")
                    font: Theme.font(15)
                    color: Theme.primaryText
                    placeholderTextColor: Theme.mutedText
                    padding: 12
                    background: Rectangle { radius: 12; color: Theme.controlSurface }
                    onTextChanged: schedule.place = text
                }
            }

            Rectangle {
                width: parent.width
                height: summary.implicitHeight + 24
                radius: 12
                color: Theme.deepSurface
                Column {
                    id: summary
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Text {
                        objectName: "scheduleTitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: schedule.title
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.font(15, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        objectName: "scheduleWhen"
                        text: schedule.whenLine
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.font(12.5)
                        color: Theme.secondaryText
                    }
                }
            }

            PressButton {
                id: scheduleButton
                objectName: "scheduleSave"
                width: parent.width
                scale_: 0.97
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Назначить")
                onClicked: schedule.schedule()
                Keys.onReturnPressed: schedule.schedule()
                Keys.onSpacePressed: schedule.schedule()
                contentItem: Rectangle {
                    implicitHeight: 52
                    radius: 14
                    color: Theme.accent
                    border.width: scheduleButton.activeFocus ? 2 : 0
                    border.color: Theme.primaryText
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "calendar.badge.plus"; size: 15; color: Theme.onAccent }
                        Text { text: scheduleButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(15, Font.DemiBold); color: Theme.onAccent }
                    }
                }
            }

            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTranslate("Dunmar", "Встреча попадёт в календарь Дунмара с напоминанием за 15 минут. Участникам можно отправить приглашение текстом.")
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: Theme.mutedText
            }
        }
    }

    // The contact picker, over the sheet (the cover takes the input alone).
    Loader {
        anchors.fill: parent
        z: 2
        active: sheet.pickingContact
        sourceComponent: ContactPicker {
            full: false
            onPicked: (name, phone, email) => {
                sheet.pickingContact = false
                schedule.addPicked(name, phone)
                contactsButton.forceActiveFocus()
            }
            onClosed: {
                sheet.pickingContact = false
                contactsButton.forceActiveFocus()
            }
        }
    }
}
