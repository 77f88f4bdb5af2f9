import QtQuick
import Dunmar.Kit
import Dunmar.People
import Dunmar.Reminders
import Dunmar.Team.Models

// The assignment sheet of a meeting's plan ("sheet.assign"): the header, then
// either the assigned state of a task already handed out or the form with
// the recipient, the due day and the endings. The host shows it in its own
// frame and takes it away on dismiss(); selectionEnded() ends the plan's
// multiple selection.
FocusScope {
    id: sheet
    required property QtObject app
    property string meetingId
    property string taskId
    property var more: []
    readonly property alias model: sheetModel
    readonly property bool large: sheetModel.large
    property bool picking: false
    signal dismiss()
    signal selectionEnded()

    implicitWidth: 480
    implicitHeight: body.implicitHeight + 26 + 18

    TeamLook { id: look }

    AssignSheetModel {
        id: sheetModel
        meetings: app.meetings
        team: app.team
        tasks: app.tasks
        flow: app.delegations
        nav: app.nav
        members: app.members
        onClosed: sheet.dismiss()
        onSelectionEnded: sheet.selectionEnded()
    }
    function reopen() {
        sheetModel.open(sheet.meetingId, sheet.taskId, sheet.more || [])
        whoEdit.text = sheetModel.who
    }
    onMeetingIdChanged: reopen()
    onTaskIdChanged: reopen()
    onMoreChanged: reopen()
    Component.onCompleted: reopen()

    Rectangle { anchors.fill: parent; color: look.sheetBackground }

    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 22; rightMargin: 22; topMargin: 26 }
        spacing: 18
        visible: sheetModel.hasTask

        // Header.
        Column {
            width: parent.width
            spacing: 6
            Text {
                text: sheetModel.label
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                font.letterSpacing: 0.8
                color: look.sheetAccent
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                visible: !sheetModel.batch
                width: parent.width
                text: sheetModel.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                visible: sheetModel.batch
                width: parent.width
                spacing: 4
                Repeater {
                    model: sheetModel.batchTitles
                    delegate: Text {
                        required property string modelData
                        width: parent.width
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        color: Theme.primaryText
                    }
                }
            }
            Text {
                width: parent.width
                text: sheetModel.meetingLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: look.caption
            }
        }

        // The assigned state.
        Column {
            visible: sheetModel.assigned
            width: parent.width
            spacing: 14
            Rectangle {
                width: parent.width
                height: assignedRow.implicitHeight + 28
                radius: 16
                color: look.fieldFill
                Row {
                    id: assignedRow
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 40; height: 40; radius: 20
                        color: look.avatarCircle
                        Text {
                            anchors.centerIn: parent
                            text: sheetModel.assignedInitial
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Theme.primaryText
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            text: sheetModel.assignedLine
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Theme.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            text: sheetModel.statusLine
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: sheetModel.statusHighlight ? look.statusHighlight : look.caption
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 10
                SheetAction {
                    width: sheetModel.canSendAgain ? (parent.width - 10) / 2 : parent.width
                    text: qsTranslate("Dunmar", "Отменить поручение")
                    fill: Qt.rgba(look.warning.r, look.warning.g, look.warning.b, 0.1)
                    ink: look.warningText
                    onClicked: sheetModel.cancelAssignment()
                }
                SheetAction {
                    visible: sheetModel.canSendAgain
                    width: (parent.width - 10) / 2
                    text: qsTranslate("Dunmar", "Отправить")
                    symbol: "paperplane.fill"
                    strong: true
                    onClicked: sheetModel.sendAgain()
                }
            }
        }

        // The form.
        Column {
            visible: !sheetModel.assigned
            width: parent.width
            spacing: 16

            // Recipient.
            Column {
                width: parent.width
                spacing: 10
                Rectangle {
                    width: parent.width
                    height: Math.max(50, nameRow.implicitHeight + 8)
                    radius: 14
                    color: look.fieldFill
                    border.width: 1
                    border.color: whoEdit.activeFocus ? look.fieldBorderFocused : look.fieldBorder
                    Row {
                        id: nameRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 4 }
                        spacing: 10
                        Symbol { name: "person"; size: 16; color: look.sheetAccent; width: 22; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            width: parent.width - 32 - 50
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Item {
                                width: parent.width
                                height: 24
                                Text {
                                    visible: whoEdit.text === ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Dunmar", "Кому: имя")
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 16
                                    color: look.caption
                                }
                                TextInput {
                                    id: whoEdit
                                    objectName: "assignWho"
                                    anchors.fill: parent
                                    verticalAlignment: TextInput.AlignVCenter
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 16
                                    color: Theme.primaryText
                                    selectionColor: look.fillAccent
                                    activeFocusOnTab: true
                                    focus: true
                                    clip: true
                                    Accessible.role: Accessible.EditableText
                                    Accessible.name: qsTranslate("Dunmar", "Кому")
                                    onTextChanged: sheetModel.who = text
                                    onAccepted: sheetModel.assign(true)
                                }
                            }
                            Text {
                                visible: sheetModel.phoneText !== ""
                                text: sheetModel.phoneText
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily
                                font.pixelSize: 12
                                color: look.caption
                            }
                        }
                        TeamButton {
                            width: 40; height: 40
                            ringRadius: 20
                            scale_: 0.94
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Dunmar", "Выбрать из контактов")
                            onClicked: { sheet.forceActiveFocus(Qt.OtherFocusReason); sheet.picking = true }
                            contentItem: Item {
                                Symbol { anchors.centerIn: parent; name: "person.crop.circle.badge.plus"; size: 19; color: look.sheetAccent }
                            }
                        }
                    }
                }
                Flickable {
                    width: parent.width
                    height: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: chips
                        spacing: 6
                        Chip {
                            label: qsTranslate("Dunmar", "Себе")
                            text: label
                            symbol: "person.crop.circle.fill"
                            on: sheetModel.mine
                            size: 13; hPad: 12; vPad: 6; radius: 15
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: label
                            Keys.onReturnPressed: picked()
                            Keys.onSpacePressed: picked()
                            onPicked: { sheetModel.toggleMine(); whoEdit.text = sheetModel.who; if (sheetModel.mine) sheet.forceActiveFocus() }
                        }
                        Repeater {
                            model: sheetModel.suggestions
                            delegate: Chip {
                                required property string modelData
                                label: modelData
                                text: modelData
                                on: !sheetModel.mine && sheetModel.who === modelData
                                size: 13; hPad: 12; vPad: 6; radius: 15
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData
                                Keys.onReturnPressed: picked()
                                Keys.onSpacePressed: picked()
                                onPicked: { sheetModel.chooseName(modelData); whoEdit.text = sheetModel.who }
                            }
                        }
                    }
                }
            }

            // Due day.
            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: qsTranslate("Dunmar", "Срок")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: look.caption
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Chip {
                        visible: sheetModel.batch
                        label: qsTranslate("Dunmar", "Как в плане")
                        text: label
                        on: sheetModel.ownDues
                        size: 13; hPad: 12; vPad: 6; radius: 15
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: label
                        Keys.onReturnPressed: picked()
                        Keys.onSpacePressed: picked()
                        onPicked: sheetModel.chooseAsInPlan()
                    }
                    Repeater {
                        model: sheetModel.dueOptions
                        delegate: Chip {
                            required property var modelData
                            required property int index
                            label: modelData.label
                            text: label
                            on: modelData.on
                            size: 13; hPad: 12; vPad: 6; radius: 15
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: label
                            Keys.onReturnPressed: picked()
                            Keys.onSpacePressed: picked()
                            onPicked: sheetModel.chooseOption(index)
                        }
                    }
                    Chip {
                        label: sheetModel.calendarLabel
                        text: label
                        symbol: "calendar"
                        on: sheetModel.calendarOn
                        size: 13; hPad: 12; vPad: 6; radius: 15
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: label
                        Keys.onReturnPressed: picked()
                        Keys.onSpacePressed: picked()
                        onPicked: sheetModel.toggleCalendar()
                    }
                }
                MonthGrid {
                    visible: sheetModel.calendarOpen
                    width: parent.width
                    month: sheetModel.month
                    selected: sheetModel.due
                    onPick: (day) => sheetModel.pickDay(day)
                }
            }

            Text {
                visible: sheetModel.mine
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTranslate("Dunmar", "Задача ляжет в ваши «Задачи» со сроком и подробностями из плана.")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: look.caption
            }
            SheetAction {
                visible: sheetModel.mine
                width: parent.width
                text: qsTranslate("Dunmar", "Взять себе")
                symbol: "checkmark.circle.fill"
                strong: true
                onClicked: sheetModel.takeMyself()
            }

            Row {
                visible: !sheetModel.mine && sheetModel.workNote.text !== undefined
                spacing: 5
                Symbol { name: sheetModel.workNote.symbol || ""; size: 12.5; color: look.workNote; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: sheetModel.workNote.text || ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: look.workNote
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Text {
                visible: !sheetModel.mine
                width: parent.width
                wrapMode: Text.Wrap
                text: sheetModel.channelText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: look.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                visible: !sheetModel.mine
                width: parent.width
                spacing: 10
                enabled: sheetModel.canAssign
                opacity: sheetModel.canAssign ? 1 : 0.6
                SheetAction {
                    width: (parent.width - 10) / 2
                    text: qsTranslate("Dunmar", "Только записать")
                    fill: look.quietFill
                    ink: Theme.primaryText
                    onClicked: sheetModel.assign(false)
                }
                SheetAction {
                    width: (parent.width - 10) / 2
                    text: qsTranslate("Dunmar", "Поручить")
                    symbol: "paperplane.fill"
                    strong: true
                    fill: sheetModel.canAssign ? look.fillAccent : look.darkAccent
                    onClicked: sheetModel.assign(true)
                }
            }
        }
    }

    component SheetAction: TeamButton {
        id: action
        property string symbol: ""
        property bool strong: false
        property color fill: look.fillAccent
        property color ink: look.textOnAccent
        height: 48
        ringRadius: 14
        scale_: 0.97
        background: Rectangle { radius: 14; color: action.fill }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                Symbol {
                    visible: action.symbol !== ""
                    name: action.symbol
                    size: 15
                    color: action.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: action.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: action.strong ? 14.5 : 14
                    font.weight: action.strong ? Font.DemiBold : Font.Normal
                    color: action.ink
                }
            }
        }
    }

    // The contact picker over the window.
    Loader {
        parent: sheet.Window.window ? sheet.Window.window.contentItem : sheet
        anchors.fill: parent
        active: sheet.picking
        sourceComponent: ContactPicker {
            full: false
            onPicked: (name, phone, email) => {
                sheet.picking = false
                sheetModel.contactPicked(name, phone)
                whoEdit.text = sheetModel.who
            }
            onClosed: sheet.picking = false
        }
    }
}
