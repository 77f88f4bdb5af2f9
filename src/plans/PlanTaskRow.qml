import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// One task of a stage: the done mark (a selection mark while choosing), the
// title with its owner or assignment line, "срочно", the assign and bell
// buttons, and, unfolded (the model keeps it), the task's source and
// "Убрать из плана".
Item {
    id: taskRow
    required property QtObject app
    property var task: ({})
    property PlanScreenModel screenModel
    readonly property bool open: task.open === true
    // Off while the row's delegate is reused for another task.
    property bool animated: true
    implicitHeight: column.implicitHeight
    // Tab or Shift+Tab that may leave the row; the row's owner decides.
    signal tabbed(var event, bool forward)

    // The row's first (forward) or last control takes the keyboard.
    function takeFocus(forward) {
        const last = open ? loader.item.removeControl : taskRow.task.done !== true ? bellButton : textButton
        ;(forward ? mark : last).forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    Column {
        id: column
        width: parent.width
        Item {
            width: parent.width
            height: Math.max(textBlock.implicitHeight, 30) + 20
            FlatButton {
                id: mark
                objectName: "planTaskMark"
                x: 0
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: taskRow.task.title || ""
                Accessible.checked: taskRow.screenModel && taskRow.screenModel.selecting ? taskRow.task.selected === true : taskRow.task.done === true
                onClicked: taskRow.markPressed()
                Keys.onSpacePressed: taskRow.markPressed()
                Keys.onBacktabPressed: event => taskRow.tabbed(event, false)
                contentItem: Item {
                    implicitWidth: 22; implicitHeight: 22
                    CheckCircle {
                        anchors.centerIn: parent
                        animated: taskRow.animated
                        visible: !(taskRow.screenModel && taskRow.screenModel.selecting)
                        done: taskRow.task.done === true
                        size: 20
                        ring: taskRow.task.urgent ? Theme.urgentFill : Theme.border
                    }
                    Loader {
                        anchors.centerIn: parent
                        active: taskRow.screenModel !== null && taskRow.screenModel.selecting
                        sourceComponent: Symbol {
                            name: taskRow.task.selected ? "checkmark.circle.fill" : "circle"
                            size: 21
                            color: taskRow.task.selected ? Theme.accent : Theme.mutedText
                        }
                    }
                    Rectangle { anchors.fill: parent; anchors.margins: -2; radius: 13; color: "transparent"; border.width: mark.activeFocus ? 2 : 0; border.color: Theme.accent }
                }
            }
            FlatButton {
                id: textButton
                objectName: "planTaskText"
                x: 31
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 31 - trailing.width - 11
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: (taskRow.task.title || "") + ", " + (taskRow.task.line || "")
                onClicked: taskRow.tapText()
                Keys.onReturnPressed: taskRow.tapText()
                Keys.onTabPressed: event => taskRow.tabbed(event, true)
                contentItem: Column {
                    id: textBlock
                    spacing: 2
                    opacity: taskRow.task.done ? 0.45 : 1
                    Text {
                        width: textButton.width
                        wrapMode: Text.Wrap
                        text: taskRow.task.title || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 14; font.strikeout: taskRow.task.done === true
                        color: Theme.primaryText
                    }
                    Row {
                        spacing: 5
                        Rectangle {
                            visible: taskRow.task.assigned !== true
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6; height: 6; radius: 3
                            color: taskRow.task.ownerColor !== undefined ? Theme.palette(taskRow.task.ownerColor) : Theme.dimText
                        }
                        Symbol {
                            visible: taskRow.task.assigned === true
                            name: taskRow.task.assignedDone ? "checkmark.circle.fill" : "person.crop.circle.badge.checkmark"
                            size: 10.5
                            color: Theme.accent
                        }
                        Text {
                            objectName: "planTaskLine"
                            text: taskRow.task.line || ""
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.font(11.5)
                            color: taskRow.task.assigned ? Theme.accent : Theme.dimText
                        }
                    }
                }
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 11
                Loader {
                    active: taskRow.task.badge === true
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Rectangle {
                        implicitWidth: urgentText.implicitWidth + 14
                        implicitHeight: urgentText.implicitHeight + 4
                        radius: 6
                        color: Qt.rgba(Theme.urgentFill.r, Theme.urgentFill.g, Theme.urgentFill.b, 0.16)
                        Text { id: urgentText; anchors.centerIn: parent; text: qsTranslate("Dunmar", "срочно"); textFormat: Text.PlainText; font: Theme.font(10.5); color: Theme.overdueText }
                    }
                }
                PressButton {
                    id: assignButton
                    objectName: "planTaskAssign"
                    visible: taskRow.task.done !== true
                    scale_: 0.85
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: taskRow.task.assignLabel || ""
                    onClicked: taskRow.screenModel.assign(taskRow.task.id)
                    Keys.onReturnPressed: taskRow.screenModel.assign(taskRow.task.id)
                    contentItem: Item {
                        implicitWidth: 30; implicitHeight: 30
                        Symbol { anchors.centerIn: parent; visible: taskRow.task.assigned !== true; name: "person.badge.plus"; size: 13; color: Theme.mutedText }
                        Loader {
                            anchors.centerIn: parent
                            active: taskRow.task.assigned === true
                            sourceComponent: Rectangle {
                                implicitWidth: 22; implicitHeight: 22; radius: 11
                                color: Theme.accent
                                Text { anchors.centerIn: parent; text: taskRow.task.assignLetter || ""; textFormat: Text.PlainText; font: Theme.font(11.5, Font.DemiBold); color: Theme.onAccent }
                            }
                        }
                        Rectangle { anchors.fill: parent; radius: 15; color: "transparent"; border.width: assignButton.activeFocus ? 2 : 0; border.color: Theme.accent }
                    }
                }
                PressButton {
                    id: bellButton
                    objectName: "planTaskBell"
                    visible: taskRow.task.done !== true
                    scale_: 0.85
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: taskRow.task.bellLabel || ""
                    onClicked: taskRow.screenModel.toggleTaskReminder(taskRow.task.id)
                    Keys.onReturnPressed: taskRow.screenModel.toggleTaskReminder(taskRow.task.id)
                    Keys.onTabPressed: event => taskRow.tabbed(event, true)
                    contentItem: Item {
                        implicitWidth: 30; implicitHeight: 30
                        Symbol { anchors.centerIn: parent; name: taskRow.task.sent ? "bell.fill" : "bell"; size: 13; color: taskRow.task.sent ? Theme.accent : Theme.mutedText }
                        Rectangle { anchors.fill: parent; radius: 15; color: "transparent"; border.width: bellButton.activeFocus ? 2 : 0; border.color: Theme.accent }
                    }
                }
            }
        }
        Loader {
            id: loader
            x: 31
            width: parent.width - 31
            active: taskRow.open
            visible: active
            sourceComponent: Column {
                readonly property Item removeControl: removeButton
                spacing: 10
                bottomPadding: 12
                TaskSource {
                    app: taskRow.app
                    width: parent.width
                    meetingId: taskRow.screenModel ? taskRow.screenModel.meetingId : ""
                    taskId: taskRow.task.id || ""
                }
                FlatButton {
                    id: removeButton
                    objectName: "planTaskRemove"
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Убрать из плана")
                    onClicked: taskRow.screenModel.deleteTask(taskRow.task.id)
                    Keys.onReturnPressed: taskRow.screenModel.deleteTask(taskRow.task.id)
                    Keys.onTabPressed: event => taskRow.tabbed(event, true)
                    contentItem: Row {
                        spacing: 4
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "trash"; size: 12.5; color: Theme.overdueText }
                        Text { text: removeButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.overdueText }
                    }
                }
            }
        }
    }
    Rectangle {
        visible: taskRow.task.last !== true
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }

    function markPressed() {
        if (screenModel.selecting)
            screenModel.toggleSelected(task.id)
        else
            screenModel.toggleDone(task.id)
    }
    function tapText() {
        if (screenModel.selecting)
            screenModel.toggleSelected(task.id)
        else
            screenModel.toggleUnfolded(task.id)
    }
}
