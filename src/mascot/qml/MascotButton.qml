import QtQuick
import Dunmar.Kit

// A full-width button of the mascot pages, shrinking slightly while pressed.
Item {
    id: button
    property string label
    property string icon
    property color fill
    property color ink
    property real textSize: 15
    property bool bold: false
    signal clicked()

    implicitHeight: height
    scale: area.pressed ? 0.97 : 1
    Behavior on scale { SpringAnimation { spring: 6; damping: 0.6 } }

    Rectangle { anchors.fill: parent; radius: 14; color: button.fill }
    Row {
        anchors.centerIn: parent
        spacing: 4
        Text {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: button.icon
            font.family: "Material Icons"; font.pixelSize: 14
            color: button.ink
        }
        Text {
            text: button.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pointSize: button.textSize * 0.75
            font.weight: button.bold ? Font.DemiBold : Font.Medium
            color: button.ink
        }
    }
    MouseArea { id: area; anchors.fill: parent; onClicked: button.clicked() }
}
