import QtQuick

// A pan that starts at the left edge of its area.
Item {
    id: pan
    signal changed(real dx)
    signal ended(real dx, real vx)
    property real edge: 24
    anchors.fill: parent
    property bool tracking: false
    DragHandler {
        target: null
        yAxis.enabled: false
        property real lastVelocity: 0
        onActiveChanged: {
            if (active) {
                pan.tracking = centroid.pressPosition.x <= pan.edge
                if (pan.tracking) pan.changed(translation.x)
            } else if (pan.tracking) {
                pan.tracking = false
                pan.ended(translation.x, lastVelocity)
            }
        }
        onTranslationChanged: if (active && pan.tracking) { lastVelocity = centroid.velocity.x; pan.changed(translation.x) }
    }
}
