import QtQuick
import Dunmar.Reminders.Models

// The round check mark: a ring while open, a filled circle with a tick when done.
Rectangle {
    id: mark
    property bool done: false
    property real size: 22
    property color ring: "grey"
    property color fill: "white"
    width: size; height: size; radius: size / 2
    color: done ? fill : "transparent"
    border.width: done ? 0 : 1.5
    border.color: ring
    Behavior on color { ColorAnimation { duration: 200 } }
    Glyph {
        anchors.centerIn: parent
        visible: mark.done
        name: "check"
        size: mark.size * 0.6
        color: "#16182a"
        font.bold: true
    }
}
