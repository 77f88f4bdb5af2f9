import QtQuick
import Dunmar.Kit

// A progress capsule filled with the brand gradient, with an optional glow.
Item {
    id: bar
    property real value: 0
    property bool glow: false
    implicitHeight: 6
    readonly property real fillWidth: value >= 1 ? width : Math.max(0, value * width)
    property real shownWidth: fillWidth
    Behavior on shownWidth { MotionAnimation { motion: Curves.spring(0.5, 0.7) } }

    Rectangle { anchors.fill: parent; radius: height / 2; color: Theme.line }
    Rectangle { // the glow
        visible: bar.glow && bar.shownWidth > 0
        x: -3; y: -3
        width: bar.shownWidth + 6
        height: bar.height + 6
        radius: height / 2
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)
    }
    Rectangle {
        objectName: "progressFill"
        width: bar.shownWidth
        height: bar.height
        radius: height / 2
        visible: width > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.brandStart }
            GradientStop { position: 1; color: Theme.brandEnd }
        }
    }
}
