import QtQuick
import Dunmar.Reminders.Models
import QtQuick.Layouts
import Dunmar.Kit

// A month calendar card for picking a day; past days are dimmed and disabled.
Rectangle {
    id: card
    property alias month: grid.month
    property alias selected: grid.selected
    signal pick(date day)

    implicitHeight: column.implicitHeight + 24
    implicitWidth: 300
    radius: 16
    color: RemindersLook.field

    MonthGridModel { id: grid }

    DragHandler {
        id: swipe
        target: null
        xAxis.minimum: -1000
        onActiveChanged: if (!active) {
            const step = MonthGridModel.swipeStep(centroid.position.x - centroid.pressPosition.x)
            if (step !== 0)
                grid.step(step)
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: grid.title
                textFormat: Text.PlainText
                color: RemindersLook.primaryText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 14
                Symbol { name: "chevron.left"; size: 18; color: RemindersLook.dim
                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: grid.step(-1) } }
                Symbol { name: "chevron.right"; size: 18; color: RemindersLook.dim
                        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: grid.step(1) } }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 7
            columnSpacing: 2
            rowSpacing: 2
            Repeater {
                model: grid.weekdays
                Text {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textFormat: Text.PlainText
                    color: RemindersLook.mutedText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }
            Repeater {
                model: grid.blanks
                Item { Layout.fillWidth: true; Layout.minimumWidth: 10; implicitHeight: 34 }
            }
            Repeater {
                model: grid.days
                Item {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    implicitHeight: 34
                    opacity: modelData.past ? 0.3 : 1
                    Rectangle {
                        anchors.centerIn: parent
                        width: 34; height: 34; radius: 17
                        color: modelData.selected ? RemindersLook.strongAccent : "transparent"
                        border.width: modelData.today && !modelData.selected ? 1 : 0
                        border.color: RemindersLook.todayRing
                    }
                    Text {
                        anchors.centerIn: parent
                        text: modelData.label
                        textFormat: Text.PlainText
                        color: modelData.selected ? RemindersLook.onStrongAccent : modelData.today ? RemindersLook.accent : RemindersLook.primaryText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !modelData.past
                        onClicked: card.pick(modelData.date)
                    }
                }
            }
        }
    }
}
