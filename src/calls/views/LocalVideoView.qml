import QtQuick
import QtMultimedia
import Dunmar.Calls

// The own camera's picture, mirrored, from the engine's local preview.
Item {
    id: view
    property CallScreenModel model
    readonly property alias output: output
    signal aspectReported(real aspect)

    VideoOutput {
        id: output
        objectName: "callLocalVideoOutput"
        anchors.fill: parent
        fillMode: view.model ? view.model.videoFillMode(false, sourceRect.width, sourceRect.height, width, height)
                             : VideoOutput.PreserveAspectCrop
        transform: Scale { origin.x: output.width / 2; xScale: -1 }
        onSourceRectChanged: if (sourceRect.width > 0 && sourceRect.height > 0)
                                 view.aspectReported(sourceRect.width / sourceRect.height)
        // The software scene graph draws no VideoOutput: the frames painted instead.
        SoftwareVideoView {
            objectName: output.objectName + "Painted"
            anchors.fill: parent
            visible: output.GraphicsInfo.api === GraphicsInfo.Software
            sink: visible ? output.videoSink : null
            crop: output.fillMode === VideoOutput.PreserveAspectCrop
        }
    }
    Component.onCompleted: if (model) model.showLocalVideo(output.videoSink)
    Component.onDestruction: if (model) model.showLocalVideo(null)
}
