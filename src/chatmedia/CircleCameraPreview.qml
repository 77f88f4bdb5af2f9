import QtQuick
import Dunmar.Messenger.Media

// The live picture of the circle camera, filling the item (round when
// `round`); mirrored exactly when `mirrored` says so, whatever the camera
// does itself.
Item {
    id: root
    // The CircleCamera whose picture shows.
    property QtObject camera: null
    property bool mirrored: true
    property bool round: false
    // The picture enlarged about its centre, inside the same outline.
    property real zoom: 1

    property QtObject attached: null

    CirclePicture {
        id: output
        objectName: "cameraPicture"
        anchors.fill: parent
        round: root.round
        zoom: root.zoom
        transform: Scale {
            objectName: "cameraMirror"
            origin.x: output.width / 2
            xScale: root.mirrored ? -1 : 1
        }
    }

    function attach() {
        if (attached === camera)
            return
        if (attached)
            attached.setPreview(null)
        attached = camera
        if (camera)
            camera.setPreview(output.videoSink)
    }
    onCameraChanged: attach()
    Component.onCompleted: attach()
    Component.onDestruction: if (attached) attached.setPreview(null)
}
