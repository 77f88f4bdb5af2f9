import QtQuick
import Dunmar.Kit

// A full-screen cover: up while `presented`; its content (a view's URL and
// its properties) sits in the sheet frame. Closing through the frame emits
// dismissed(), and the owner resets its request.
Item {
    id: cover
    property bool presented: false
    property url source
    property var properties: ({})
    signal dismissed()

    anchors.fill: parent
    visible: opacity > 0
    opacity: presented ? 1 : 0
    enabled: presented
    z: 50
    Behavior on opacity { MotionAnimation { motion: ViewEnvironment.reduceMotion ? Theme.quickEase : Theme.sheetSpring } }

    property bool counted: false
    function count(up) {
        if (up === counted) return
        counted = up
        if (up) ViewEnvironment.coverOpened(); else ViewEnvironment.coverClosed()
    }
    onPresentedChanged: {
        count(presented)
        if (presented) frame.forceActiveFocus()
    }
    Component.onCompleted: count(presented)
    Component.onDestruction: count(false)

    MouseArea { anchors.fill: parent; hoverEnabled: true } // nothing beneath takes input

    DesktopSheetFrame {
        id: frame
        anchors.fill: parent
        y: cover.presented || ViewEnvironment.reduceMotion ? 0 : 40
        onDismiss: cover.dismissed()
        Loader {
            id: loader
            anchors.fill: parent
            active: cover.presented && cover.source.toString() !== ""
            onActiveChanged: if (active) setSource(cover.source, cover.properties)
            onLoaded: frame.forceActiveFocus()
        }
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onDismiss() { cover.dismissed() }
        }
    }
}
