import QtQuick
import Dunmar.Kit

// A dot that breathes between full and 35 % opacity, optionally with a glow.
Item {
    id: dot
    property color color: Theme.accent
    property real size: 8
    property bool glow: false
    implicitWidth: size
    implicitHeight: size
    Rectangle { // the glow
        visible: dot.glow
        anchors.centerIn: parent
        width: dot.size + 10; height: width; radius: width / 2
        color: Qt.rgba(dot.color.r, dot.color.g, dot.color.b, 0.25)
        opacity: body.opacity
    }
    Rectangle {
        id: body
        anchors.fill: parent
        radius: width / 2
        color: dot.color
        SequentialAnimation on opacity {
            loops: Animation.Infinite
            running: dot.visible && !ViewEnvironment.reduceMotion
            NumberAnimation { from: 1; to: 0.35; duration: 700; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.35; to: 1; duration: 700; easing.type: Easing.InOutQuad }
        }
    }
}
