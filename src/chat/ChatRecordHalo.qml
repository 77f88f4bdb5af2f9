import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The halo in the record button's place while recording, centred on the
// button by its owner: a 76-point disc in the brand gradient, two blobs that
// breathe with the level, and the glyph (the mode's, or the send arrow once
// locked). It follows the finger at half its way and takes no input.
Item {
    id: halo
    property real level: 0
    property bool circle: false
    property bool active: false
    property ChatRecordDrag drag: null
    property bool locked: false
    readonly property HaloMeter meter: meter
    readonly property real pull: drag ? ChatRecordShapes.pull(drag.y, locked) : (locked ? 1 : 0)
    readonly property point follow: {
        if (!drag)
            return Qt.point(0, 0)
        void drag.x
        void drag.y
        return drag.follow(locked)
    }
    property real entry: active ? 1 : 0
    readonly property var entryShape: ChatRecordShapes.entry(Math.max(0, entry))
    property string outerPath: ""
    property string innerPath: ""
    property real outerOpacity: 0.14

    width: 102; height: 102
    visible: active || entry > 0.001
    opacity: entryShape.opacity
    transform: [
        Scale { origin.x: 51; origin.y: 51; xScale: halo.entryShape.scale; yScale: halo.entryShape.scale },
        Translate { x: halo.follow.x - 16 + halo.entryShape.shift; y: halo.follow.y }
    ]
    Behavior on entry { MotionAnimation { motion: Curves.spring(0.32, 0.78) } }
    onActiveChanged: if (active) { meter.reset(); advance() }
    Component.onCompleted: advance()

    HaloMeter { id: meter }

    // One frame: the level smoothed on the clock, the blobs drawn from it.
    function advance() {
        const now = KitClock.referenceSeconds()
        const v = meter.stepAt(now, level)
        const still = ViewEnvironment.reduceMotion
        outerPath = ChatRecordShapes.blobPath(0, width, height, now, v, still)
        innerPath = ChatRecordShapes.blobPath(1, width, height, now, v, still)
        outerOpacity = ChatRecordShapes.blobOpacity(0, v)
    }
    FrameAnimation { running: halo.visible; onTriggered: halo.advance() }

    Shape {
        objectName: "haloBlobs"
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(ChatRecordLook.accentMid.r, ChatRecordLook.accentMid.g, ChatRecordLook.accentMid.b, halo.outerOpacity)
            PathSvg { path: halo.outerPath }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(ChatRecordLook.accentMid.r, ChatRecordLook.accentMid.g, ChatRecordLook.accentMid.b, 0.3)
            PathSvg { path: halo.innerPath }
        }
    }

    // The disc with its soft shadow below.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 51; centerY: 56; centerRadius: 52; focalX: 51; focalY: 56
                GradientStop { position: 0.6; color: Qt.rgba(ChatRecordLook.accentDeep.r, ChatRecordLook.accentDeep.g, ChatRecordLook.accentDeep.b, 0.55) }
                GradientStop { position: 1.0; color: "transparent" }
            }
            PathAngleArc { centerX: 51; centerY: 56; radiusX: 51; radiusY: 46; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: Qt.rgba(1, 1, 1, 0.18)
            strokeWidth: 1
            fillGradient: LinearGradient {
                x1: 13; y1: 13; x2: 89; y2: 89
                GradientStop { position: 0.0; color: ChatRecordLook.accent }
                GradientStop { position: 0.5; color: ChatRecordLook.accentMid }
                GradientStop { position: 1.0; color: ChatRecordLook.accentDeep }
            }
            PathAngleArc { centerX: 51; centerY: 51; radiusX: 37.5; radiusY: 37.5; startAngle: 0; sweepAngle: 360 }
        }
    }

    Symbol {
        objectName: "haloGlyph"
        anchors.centerIn: parent
        name: ChatRecordShapes.modeSymbol(halo.circle ? "circle" : "voice")
        size: 26; bold: true
        color: "white"
        scale: halo.locked ? 0.4 : ChatRecordShapes.glyphScale(halo.pull)
        opacity: halo.locked ? 0 : 1
        Behavior on scale { MotionAnimation { motion: halo.locked ? Curves.spring(0.34, 0.72) : Curves.easeOut(0.12) } }
        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    }
    Symbol {
        objectName: "haloArrow"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: halo.locked ? 0 : 10
        name: "arrow.up"
        size: 26; bold: true
        color: "white"
        scale: halo.locked ? 1 : 0.4
        opacity: halo.locked ? 1 : 0
        Behavior on scale { MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
        Behavior on anchors.verticalCenterOffset { MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    }
}
