import QtQuick
import Dunmar.Reminders.Models
import Dunmar.Kit

// A selectable chip: an optional colour dot and a label, on or off.
Rectangle {
    id: chip
    property string label
    property bool on: false
    property real size: 12.5
    property real hPad: 11
    property real vPad: 7
    property color dot: "transparent"
    property bool hasDot: false
    signal clicked()

    implicitWidth: row.implicitWidth + 2 * hPad
    implicitHeight: row.implicitHeight + 2 * vPad
    color: on ? RemindersLook.chipOnFill : "transparent"
    border.width: 1
    border.color: on ? RemindersLook.chipOnBorder : RemindersLook.chipOffBorder

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            visible: chip.hasDot
            width: 7; height: 7; radius: 3.5
            color: chip.dot
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: chip.label
            textFormat: Text.PlainText
            color: chip.on ? RemindersLook.chipOnText : RemindersLook.chipOffText
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(chip.size)
        }
    }
    MouseArea { anchors.fill: parent; onClicked: chip.clicked() }
}
