import QtQuick
import Dunmar.Kit

// The round done mark of tasks and plan rows.
Item {
    id: check
    property bool done: false
    property real size: 22
    property color ring: Theme.border
    property color fill: Theme.accent
    // Off: a change of `done` shows at once (a list's reused row taking another task).
    property bool animated: true
    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: check.done ? Theme.accent : check.ring
        Behavior on border.color { enabled: check.animated; MotionColorAnimation { motion: Curves.spring(0.35, 0.55) } }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: check.fill
        scale: check.done ? 1 : 0.001
        // Not drawn while smaller than a pixel: the software renderer reads past a
        // picture it scales that far down.
        visible: scale > 0.05
        Behavior on scale { enabled: check.animated; MotionAnimation { motion: Curves.spring(0.35, 0.55) } }
    }
    Symbol {
        anchors.centerIn: parent
        name: "checkmark"
        size: check.size * 0.48
        bold: true
        font.weight: Font.Bold
        color: Theme.plain ? "white" : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
        scale: check.done ? 1 : 0.001
        opacity: check.done ? 1 : 0
        visible: scale > 0.05
        Behavior on scale { enabled: check.animated; SequentialAnimation { PauseAnimation { duration: 80 } MotionAnimation { motion: Curves.spring(0.3, 0.55) } } }
        Behavior on opacity { enabled: check.animated; SequentialAnimation { PauseAnimation { duration: 80 } MotionAnimation { motion: Curves.spring(0.3, 0.55) } } }
    }
}
