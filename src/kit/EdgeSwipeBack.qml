import QtQuick
import Dunmar.Kit

// A pushed screen that goes back by a drag from the left edge; the screen
// beneath slides in with a clearing veil.
Item {
    id: frame
    property Component below
    default property alias content: pushed.data
    signal back()

    EdgeSwipeState {
        id: swipe
        width: frame.width
        onSpringBack: { toZero.from = drag; toZero.start() }
        onSlideOut: { toWidth.from = drag; toWidth.to = frame.width; toWidth.start() }
        onBack: { toZero.stop(); toWidth.stop(); frame.back() }
    }
    MotionAnimation { id: toZero; target: swipe; property: "drag"; to: 0; motion: Curves.spring(0.3, 0.85) }
    MotionAnimation { id: toWidth; target: swipe; property: "drag"; motion: Curves.easeOut(0.2) }

    Loader {
        anchors.fill: parent
        active: swipe.active
        sourceComponent: frame.below
        x: -0.28 * frame.width * (1 - swipe.progress)
        enabled: false
    }
    Rectangle {
        anchors.fill: parent
        visible: swipe.active
        color: "black"
        opacity: 0.35 * (1 - swipe.progress)
    }
    Item {
        id: pushed
        width: frame.width
        height: frame.height
        x: swipe.drag
        Rectangle { // the shadow along the leading edge
            visible: swipe.active
            z: -1
            x: -18 - 6
            width: 18
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.35) }
            }
        }
    }
    LeftEdgePan {
        onChanged: dx => swipe.panChanged(dx)
        onEnded: (dx, vx) => swipe.panEnded(dx, vx)
    }
}
