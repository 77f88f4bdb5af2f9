import QtQuick
import Dunmar.Kit

// A pan that begins only for mostly horizontal movement, so that rows inside
// vertical lists keep scrolling; with `trackpad` two-finger scrolling moves it too.
// It lies beneath its siblings: a press reaches the content first, and only a
// move past the drag threshold takes it over; a press that stays put is the
// content's tap.
Item {
    id: pan
    property bool trackpad: false
    signal changed(real dx)
    signal ended(real dx, real vx)
    anchors.fill: parent
    z: -1

    property bool tracking: false
    PanTrack { id: track }
    DragHandler {
        id: drag
        target: null
        yAxis.enabled: false
        onGrabChanged: (transition, point) => { if (transition === PointerDevice.GrabPassive) track.pressed(point.scenePosition, point.velocity) }
        onCentroidChanged: track.moved(centroid.scenePosition, centroid.velocity)
        onActiveChanged: {
            if (active) {
                pan.tracking = track.begins()
                if (pan.tracking) { lastDx = dx; pan.changed(dx) }
            } else if (pan.tracking) {
                pan.tracking = false
                pan.ended(lastDx, track.releaseVelocity().x)
            }
        }
        property real lastDx: 0
        // Measured from where the press began, not from where the drag took over.
        readonly property real dx: centroid.scenePosition.x - centroid.scenePressPosition.x
        onTranslationChanged: if (active && pan.tracking) { lastDx = dx; pan.changed(dx) }
    }

    // Continuous scrolling (a trackpad) ends a short while after the last event.
    property real scrolled: 0
    WheelHandler {
        enabled: pan.trackpad
        acceptedDevices: PointerDevice.TouchPad
        onWheel: event => {
            if (Math.abs(event.pixelDelta.x) <= Math.abs(event.pixelDelta.y) && pan.scrolled === 0)
                return
            pan.scrolled -= event.pixelDelta.x
            pan.changed(pan.scrolled)
            scrollEnd.restart()
        }
    }
    Timer {
        id: scrollEnd
        interval: 160
        onTriggered: { pan.ended(pan.scrolled, 0); pan.scrolled = 0 }
    }
}
