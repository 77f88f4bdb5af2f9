import QtQuick
import Dunmar.Kit

// A pan that starts at the left edge of its area. Like HorizontalPan it lies
// beneath its siblings, so that a press without a drag is the content's tap.
Item {
    id: pan
    signal changed(real dx)
    signal ended(real dx, real vx)
    property real edge: 24
    anchors.fill: parent
    z: -1
    property bool tracking: false
    PanTrack { id: track }
    DragHandler {
        target: null
        yAxis.enabled: false
        onGrabChanged: (transition, point) => { if (transition === PointerDevice.GrabPassive) track.pressed(point.scenePosition, point.velocity) }
        onCentroidChanged: track.moved(centroid.scenePosition, centroid.velocity)
        property real lastDx: 0
        // Measured from where the press began, not from where the drag took over.
        readonly property real dx: centroid.scenePosition.x - centroid.scenePressPosition.x
        readonly property real dy: centroid.scenePosition.y - centroid.scenePressPosition.y
        onActiveChanged: {
            if (active) {
                pan.tracking = centroid.pressPosition.x <= pan.edge
                if (pan.tracking) { lastDx = dx; pan.changed(dx) }
            } else if (pan.tracking) {
                pan.tracking = false
                pan.ended(lastDx, track.releaseVelocity().x)
            }
        }
        onTranslationChanged: if (active && pan.tracking) { lastDx = dx; pan.changed(dx) }
    }
}
