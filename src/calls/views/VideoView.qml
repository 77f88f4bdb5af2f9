import QtQuick
import QtMultimedia
import Dunmar.Calls

// One remote picture, a peer's camera or shared screen: a VideoOutput whose
// sink the engine feeds with the peer's frames, fitted or filled by the
// model's rule, its aspect reported to the screen.
Item {
    id: view
    property CallScreenModel model
    property QtObject peer
    property bool fit: false
    readonly property alias output: output
    signal aspectReported(real aspect)

    VideoOutput {
        id: output
        objectName: "callVideoOutput"
        anchors.fill: parent
        fillMode: view.model ? view.model.videoFillMode(view.fit, sourceRect.width, sourceRect.height, width, height)
                             : VideoOutput.PreserveAspectCrop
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

    // The peer whose frames this sink takes; the same peer is never given it twice.
    property QtObject shownPeer: null
    function follow() {
        if (shownPeer === peer || !model)
            return
        if (shownPeer)
            model.releasePeerVideo(shownPeer, output.videoSink)
        shownPeer = peer
        if (peer)
            model.showPeerVideo(peer, output.videoSink)
    }
    onPeerChanged: follow()
    onModelChanged: follow()
    Component.onCompleted: follow()
    Component.onDestruction: if (shownPeer && model) model.releasePeerVideo(shownPeer, output.videoSink)
}
