import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The red dot in front of the recording timer. Live, it pulses once a second
// in step with the clock and a fading ring grows out of it; otherwise it sits
// still at 40 %.
Item {
    id: dot
    property bool live: false
    property var pulse: ChatRecordShapes.dot(0, live, ViewEnvironment.reduceMotion)
    width: 20; height: 20
    function refresh() { pulse = ChatRecordShapes.dot(KitClock.referenceSeconds(), live, ViewEnvironment.reduceMotion) }
    onLiveChanged: refresh()
    Component.onCompleted: refresh()
    Connections { target: ViewEnvironment; function onReduceMotionChanged() { dot.refresh() } }
    FrameBeat { running: dot.live && dot.visible && !ViewEnvironment.reduceMotion; onBeat: dot.refresh() }

    Shape {
        objectName: "dotRing"
        anchors.fill: parent
        visible: dot.pulse.ring
        scale: dot.pulse.ringScale
        opacity: dot.pulse.ringOpacity
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(ChatRecordLook.recordRed.r, ChatRecordLook.recordRed.g, ChatRecordLook.recordRed.b, 0.45)
            PathAngleArc { centerX: 10; centerY: 10; radiusX: 10; radiusY: 10; startAngle: 0; sweepAngle: 360 }
        }
    }
    Shape {
        objectName: "dotCore"
        anchors.fill: parent
        opacity: dot.pulse.dotOpacity
        ShapePath {
            strokeColor: "transparent"
            fillColor: ChatRecordLook.recordRed
            PathAngleArc { centerX: 10; centerY: 10; radiusX: 4.5; radiusY: 4.5; startAngle: 0; sweepAngle: 360 }
        }
    }
}
