import QtQuick
import QtMultimedia

// The live picture of the circle camera, filling the item; mirrored exactly
// when `mirrored` says so, whatever the camera does itself.
Item {
    id: root
    // The CircleCamera whose picture shows.
    property QtObject camera: null
    property bool mirrored: true

    property QtObject attached: null

    VideoOutput {
        id: output
        objectName: "cameraPicture"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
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
