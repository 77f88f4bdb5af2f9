import QtQuick
import QtQuick.Shapes
import Dunmar.Kit

// The soft glow behind a live voice mark of the same size.
Item {
    id: glow
    property real level: 0
    property bool active: false
    property bool paused: false
    property size markSize: Qt.size(196, 128)
    readonly property real lg: active ? Math.min(1.6 * level, 1) : 0
    property real t: KitClock.referenceSeconds()
    width: 1.35 * markSize.width
    height: 1.5 * markSize.height
    enabled: false
    Accessible.ignored: true
    scale: 1 + 0.18 * lg
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    opacity: active ? 0.75 + 0.25 * lg : 0.5
    Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }

    function mix(a, b, f) { return Qt.rgba(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1) }
    readonly property var palette: Theme.plain ? ["#88A8EC", "#8EC5FF", "#7FD1B9"] : ["#B5ABFC", "#8EC5FF", "#F28FB0"]
    readonly property color c1: active ? mix(Qt.color(palette[0]), Qt.color(palette[2]), 0.5 + 0.5 * Math.sin(0.7 * t)) : Theme.brandStart
    readonly property color c2: active ? mix(Qt.color(palette[1]), Qt.color(palette[0]), 0.5 + 0.5 * Math.cos(0.5 * t)) : Theme.brandStart

    FrameBeat {
        running: glow.active && !glow.paused && glow.visible && !ViewEnvironment.reduceMotion
        onBeat: glow.t = KitClock.referenceSeconds()
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.width / 2; centerY: glow.height / 2
                focalX: centerX; focalY: centerY
                centerRadius: Math.min(glow.width, glow.height) / 2
                GradientStop { position: 0; color: Qt.rgba(glow.c1.r, glow.c1.g, glow.c1.b, 0.55) }
                GradientStop { position: 0.5; color: Qt.rgba(glow.c2.r, glow.c2.g, glow.c2.b, 0.22) }
                GradientStop { position: 1; color: "transparent" }
            }
            startX: 0; startY: 0
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
