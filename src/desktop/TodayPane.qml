import QtQuick
import Dunmar.Kit

// One pane of the inspector: its heading, then its rows, its empty text or
// the calendar's connect button.
Column {
    id: pane
    required property var pane
    signal connectCalendar()
    signal removeMeeting(string id)
    signal recordMeeting(string id)
    signal tickTask(string id)
    signal tickReminder(string id)
    objectName: "todayPane_" + pane.key
    spacing: 9

    readonly property color softAlert: Theme.plain ? Qt.rgba(232 / 255, 147 / 255, 131 / 255, 1) : Qt.rgba(235 / 255, 164 / 255, 151 / 255, 1)

    Row {
        spacing: 4
        Symbol { name: pane.pane.symbol; size: 11; color: Theme.dimText; anchors.verticalCenter: parent.verticalCenter }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: pane.pane.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.dimText
        }
    }

    DeskButton {
        objectName: "connectCalendar"
        visible: pane.pane.connect !== ""
        text: pane.pane.connect
        contentItem: Row {
            spacing: 4
            Symbol { name: "plus"; size: 13; color: Theme.brandEnd; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: pane.pane.connect
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.brandEnd
            }
        }
        onClicked: pane.connectCalendar()
    }

    Text {
        visible: pane.pane.connect === "" && pane.pane.rows.length === 0 && pane.pane.empty !== ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: pane.pane.empty
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.dimText
    }

    Repeater {
        model: pane.pane.key === "meetings" ? pane.pane.rows : []
        delegate: Item {
            id: meeting
            required property var modelData
            width: pane.width
            height: Math.max(time.implicitHeight, titles.implicitHeight)
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.time + " " + modelData.title
            // The row's menu by the secondary click, the menu key or Shift+F10.
            activeFocusOnTab: true
            Keys.onMenuPressed: menu.popup(meeting, 0, meeting.height)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                    menu.popup(meeting, 0, meeting.height)
                    event.accepted = true
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 6
                color: "transparent"
                border.width: 1.5
                border.color: Theme.brandEnd
                visible: meeting.activeFocus
            }
            Text {
                id: time
                width: 44
                text: meeting.modelData.time
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: meeting.modelData.underway ? Theme.brandEnd : Theme.secondaryText
            }
            Column {
                id: titles
                x: 54
                width: parent.width - 54
                spacing: 1
                Text {
                    width: parent.width
                    text: meeting.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.knob
                }
                Text {
                    visible: meeting.modelData.people !== ""
                    width: parent.width
                    text: meeting.modelData.people
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.dimText
                }
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: menu.popup()
            }
            PopupMenu {
                id: menu
                PopupMenuItem {
                    text: qsTranslate("Dunmar", "Записать совещание")
                    onTriggered: pane.recordMeeting(meeting.modelData.id)
                }
                PopupMenuItem {
                    destructive: true
                    text: qsTranslate("Dunmar", "Удалить встречу")
                    onTriggered: pane.removeMeeting(meeting.modelData.id)
                }
            }
        }
    }

    // Assignments whose assignee asks for something, or that are overdue.
    Repeater {
        model: pane.pane.key === "waiting" ? pane.pane.rows : []
        delegate: Column {
            id: waitingRow
            required property var modelData
            width: pane.width
            spacing: 1
            Text {
                text: waitingRow.modelData.person
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: waitingRow.modelData.overdue ? pane.softAlert : Theme.warningText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: waitingRow.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Repeater {
        model: pane.pane.key === "burning" || pane.pane.key === "reminders" ? pane.pane.rows : []
        delegate: Item {
            id: row
            required property var modelData
            width: pane.width
            height: Math.max(18, title.implicitHeight)
            DeskButton {
                id: tick
                objectName: "tick"
                width: 15; height: 15
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Отметить сделанным") + ": " + row.modelData.title
                ringRadius: 8
                contentItem: Item {}
                background: Rectangle {
                    radius: 7.5
                    color: "transparent"
                    border.width: 1.5
                    border.color: pane.pane.key === "reminders" ? row.modelData.color
                                : row.modelData.urgent ? Theme.accent : Theme.border
                }
                onClicked: pane.pane.key === "reminders" ? pane.tickReminder(row.modelData.id) : pane.tickTask(row.modelData.id)
            }
            Text {
                id: title
                x: 25
                width: parent.width - x - (trailing.visible ? trailing.implicitWidth + 10 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.knob
            }
            Text {
                id: trailing
                readonly property string value: pane.pane.key === "reminders" ? row.modelData.time : row.modelData.overdue
                visible: value !== ""
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: value
                textFormat: Text.PlainText
                font.family: pane.pane.key === "reminders" ? Theme.monoFamily : Theme.fontFamily
                font.pixelSize: 11
                color: pane.pane.key === "reminders" ? Theme.dimText : pane.softAlert
            }
        }
    }
}
