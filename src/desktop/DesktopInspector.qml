import QtQuick
import QtQuick.Controls
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Desktop.Models

// The right column of the desktop on wide windows: the day's heading and the
// today panes (meetings, what is burning, today's reminders).
Item {
    id: inspector
    objectName: "desktopInspector"
    readonly property alias model: decide
    width: 330
    height: parent ? parent.height : 660

    InspectorModel {
        id: decide
        calendar: AppModel.calendar
        tasks: AppModel.tasks
        reminders: AppModel.reminders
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

            Repeater {
                model: decide.panes
                delegate: TodayPane {
                    required property var modelData
                    pane: modelData
                    width: column.width
                    onConnectCalendar: decide.connectCalendar()
                    onRemoveMeeting: id => decide.removeMeeting(id)
                    onTickTask: id => decide.tickTask(id)
                    onTickReminder: id => decide.tickReminder(id)
                }
            }
        }
    }
}
