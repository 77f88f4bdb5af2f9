import QtQuick
import Dunmar.Kit

// A ring around a control that keeps growing and fading.
Item {
    id: ring
    property real size: 60
    property real radius: -1 // below 0: a circle
    property real progress: 0
    enabled: false
    Rectangle {
        anchors.fill: parent
        radius: ring.radius < 0 ? Math.min(width, height) / 2 : ring.radius
        color: "transparent"
        border.width: 8 - 7 * ring.progress
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55 * (1 - ring.progress))
        scale: 1 + ring.progress * 40 / ring.size
    }
    NumberAnimation on progress {
        from: 0; to: 1
        duration: 1600
        loops: Animation.Infinite
        easing.type: Easing.OutQuad
        running: ring.visible && !ViewEnvironment.reduceMotion
    }
}
