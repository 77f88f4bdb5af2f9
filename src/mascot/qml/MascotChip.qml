import QtQuick
import Dunmar.Kit

// A selectable chip: the label on a rounded fill, bordered in the accent when on.
Item {
    id: chip
    property string label
    property bool on: false
    property real textSize: 13
    property real hPad: 12
    property real vPad: 7
    property real radius: 15
    signal clicked()

    implicitWidth: text.implicitWidth + 2 * hPad
    implicitHeight: text.implicitHeight + 2 * vPad
    scale: area.pressed ? 0.95 : 1
    Behavior on scale { SpringAnimation { spring: 6; damping: 0.6 } }

    Rectangle {
        anchors.fill: parent
        radius: chip.radius
        color: chip.on ? MascotColors.selectedFill : "transparent"
        border.width: 1
        border.color: chip.on ? MascotColors.accentFill : MascotColors.border
        Behavior on color { ColorAnimation { duration: Theme.quickEase.duration } }
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: chip.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pointSize: chip.textSize * 0.75
        color: chip.on ? MascotColors.selectedText : MascotColors.textSecondary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: chip.clicked()
    }
}
