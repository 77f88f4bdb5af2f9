import QtQuick
import Dunmar.Kit

// A full-screen cover: up while `presented`; its content (a view's URL and
// its properties) sits in the sheet frame. While up it alone takes input (its
// ModalLayer); closing through the frame or Escape emits dismissed(), and the
// owner resets its request. The view is made anew on every opening and for
// other properties (another record). While presented it counts as an open
// cover (its CoverLayer), so the figures beneath pause.
ModalLayer {
    id: cover
    property bool presented: false
    property url source
    property var properties: ({})
    readonly property alias item: loader.item // the loaded view
    signal dismissed()

    anchors.fill: parent
    up: presented
    visible: presented || opacity > 0
    opacity: presented ? 1 : 0
    enabled: presented
    z: 50
    Behavior on opacity { MotionAnimation { motion: ViewEnvironment.reduceMotion ? Theme.quickEase : Theme.sheetSpring } }

    onCancelled: cover.dismissed()
    onPresentedChanged: if (!presented) loader.source = ""

    HostedView {
        id: hosted
        open: cover.presented
        source: cover.source
        properties: cover.properties
        onMake: (source, properties) => {
            loader.source = ""
            if (source.toString() !== "")
                loader.setSource(source, properties)
        }
    }

    DesktopSheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        y: cover.presented || ViewEnvironment.reduceMotion ? 0 : 40
        onDismiss: cover.dismissed()
        CoverLayer {
            anchors.fill: parent
            visible: cover.presented
            Loader {
                id: loader
                anchors.fill: parent
                onLoaded: frame.forceActiveFocus()
                onStatusChanged: if (status === Loader.Error) hosted.failed()
            }
        }
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onDismiss() { cover.dismissed() }
        }
    }
}
