import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The notifications page: the reminder hour on a task's day, the briefs'
// slots and days, the switches, and the note on messages while closed.
Column {
    id: page
    required property QtObject app
    objectName: "notificationsPage"
    spacing: 8

    NotificationsPageModel {
        id: notifications
        settings: page.app.settings
        cloud: page.app.cloud
        navigation: page.app.nav
    }

    readonly property color card: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
    readonly property color primary: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    readonly property color secondary: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)

    SectionLabel {
        x: 4
        label: qsTranslate("Dunmar", "Напоминать в день задачи")
        color: Theme.dimText
    }

    Column {
        width: parent.width
        spacing: 10

        // The reminder hour.
        Rectangle {
            width: parent.width
            height: hourRow.height + 24
            radius: 16
            color: page.card
            Row {
                id: hourRow
                objectName: "remindHourChips"
                x: 12; y: 12
                width: parent.width - 24
                spacing: 6
                Repeater {
                    id: hourChips
                    model: notifications.hours
                    delegate: ChoiceChip {
                        required property var modelData
                        width: (hourRow.width - 6 * (hourChips.count - 1)) / hourChips.count
                        title: modelData.title
                        chosen: modelData.chosen
                        size: 13
                        vertical: 8
                        onChoose: notifications.chooseHour(modelData.value)
                    }
                }
            }
        }

        // The briefs.
        Rectangle {
            width: parent.width
            height: brief.implicitHeight + 28
            radius: 16
            color: page.card
            Column {
                id: brief
                x: 14; y: 14
                width: parent.width - 28
                spacing: 10
                Row {
                    spacing: 6
                    Symbol { name: "sun.horizon"; size: 14; color: page.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTranslate("Dunmar", "Сводка дел")
                        textFormat: Text.PlainText
                        font: Theme.font(14.5)
                        color: page.primary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Text {
                    width: brief.width
                    text: qsTranslate("Dunmar", "Дела, сроки и ответы по поручениям — откроется сводка от помощника. Вечером — про завтра. В день без дел не присылаю.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.font(12)
                    color: page.secondary
                }
                Row {
                    id: slotRow
                    objectName: "briefSlotChips"
                    width: brief.width
                    spacing: 6
                    Repeater {
                        id: slotChips
                        model: notifications.briefSlots
                        delegate: ChoiceChip {
                            required property var modelData
                            width: (slotRow.width - 6 * (slotChips.count - 1)) / slotChips.count
                            title: modelData.title
                            detail: modelData.time
                            chosen: modelData.chosen
                            size: 12.5
                            vertical: 7
                            onChoose: notifications.toggleSlot(modelData.raw)
                            Accessible.role: Accessible.CheckBox
                        }
                    }
                }
                Row {
                    id: daysRow
                    objectName: "briefDaysChips"
                    width: brief.width
                    spacing: 6
                    enabled: notifications.daysEnabled
                    opacity: notifications.daysEnabled ? 1 : 0.5
                    Repeater {
                        id: dayChips
                        model: notifications.briefDays
                        delegate: ChoiceChip {
                            required property var modelData
                            width: (daysRow.width - 6 * (dayChips.count - 1)) / dayChips.count
                            title: modelData.title
                            chosen: modelData.chosen
                            size: 12.5
                            vertical: 7
                            onChoose: notifications.chooseDays(modelData.raw)
                        }
                    }
                }
                TextButton {
                    objectName: "showBriefNow"
                    symbol: "sun.horizon"
                    text: qsTranslate("Dunmar", "Показать сводку сейчас")
                    accent: true
                    size: 13
                    focusPolicy: Qt.StrongFocus
                    onClicked: notifications.showBriefNow()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
        }

        // The switches.
        Rectangle {
            width: parent.width
            height: switches.implicitHeight
            radius: 16
            color: page.card
            Column {
                id: switches
                x: 14
                width: parent.width - 28
                Repeater {
                    model: notifications.switches
                    delegate: Item {
                        id: switchRow
                        required property var modelData
                        width: switches.width
                        height: Math.max(texts.implicitHeight, control.height) + 20
                        TitleBlock {
                            id: texts
                            anchors.left: parent.left
                            anchors.right: control.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            title: switchRow.modelData.title
                            subtitle: switchRow.modelData.description
                        }
                        OSwitch {
                            id: control
                            objectName: "switch." + switchRow.modelData.key
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: switchRow.modelData.title
                            isOn: switchRow.modelData.on
                            checked: isOn
                            onClicked: {
                                notifications.setSwitch(switchRow.modelData.key, isOn)
                                isOn = Qt.binding(() => switchRow.modelData.on)
                            }
                            Keys.onSpacePressed: clicked()
                            Keys.onReturnPressed: clicked()
                        }
                    }
                }
            }
        }

        // Messages while the program is closed do not come yet.
        Rectangle {
            objectName: "pushNote"
            visible: notifications.pushNoteShown
            width: parent.width
            height: visible ? note.implicitHeight + 28 : 0
            radius: 16
            color: page.card
            Row {
                id: note
                x: 14; y: 14
                width: parent.width - 28
                spacing: 8
                Symbol {
                    id: bell
                    name: "bell.slash"
                    size: 13
                    color: Theme.plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)
                }
                Text {
                    width: note.width - bell.width - 8
                    text: notifications.pushNote
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.font(12)
                    color: page.secondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    // A chip of a choice row: its title (and a second line, the slot's time),
    // the chosen one filled and ringed; a click, Space or Return chooses it.
    component ChoiceChip: PressButton {
        id: chip
        scale_: 0.94
        property string title
        property string detail
        property bool chosen
        property real size: 13
        property real vertical: 8
        signal choose()
        readonly property color secondary: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
        readonly property color ring: Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
        readonly property color fill: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
        readonly property color idleRing: Theme.plain ? Qt.rgba(52 / 255, 64 / 255, 90 / 255, 1) : Qt.rgba(63 / 255, 66 / 255, 77 / 255, 1)
        readonly property color chosenText: Theme.plain ? Qt.rgba(221 / 255, 231 / 255, 251 / 255, 1) : Qt.rgba(231 / 255, 229 / 255, 254 / 255, 1)
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: detail === "" ? title : title + " " + detail
        Accessible.checkable: true
        Accessible.checked: chosen
        checked: chosen
        onClicked: {
            Haptics.selection()
            chip.choose()
        }
        Keys.onSpacePressed: clicked()
        Keys.onReturnPressed: clicked()
        contentItem: Item {
            implicitHeight: lines.implicitHeight + 2 * chip.vertical
            Rectangle {
                anchors.fill: parent
                radius: 9
                color: chip.chosen ? chip.fill : "transparent"
                border.width: chip.activeFocus ? 2 : 1
                border.color: (chip.chosen || chip.activeFocus) ? chip.ring : chip.idleRing
            }
            Column {
                id: lines
                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 1
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: chip.title
                    textFormat: Text.PlainText
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(chip.size * 0.75)
                    font: Theme.font(chip.size, chip.detail === "" ? Font.Normal : Font.Medium)
                    color: chip.chosen ? chip.chosenText : chip.secondary
                }
                Text {
                    width: parent.width
                    visible: chip.detail !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: chip.detail
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    opacity: 0.8
                    color: chip.chosen ? chip.chosenText : chip.secondary
                }
            }
        }
    }
}
