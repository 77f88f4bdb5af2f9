import QtQuick
import Dunmar.Kit

// A full-screen cover: up while `presented`; its content (a view's URL and
// its properties) sits in the sheet frame. Closing through the frame emits
// dismissed(), and the owner resets its request. While presented it counts
// as an open cover (its CoverLayer), so the figures beneath pause.
Item {
    id: cover
    property bool presented: false
    property url source
    property var properties: ({})
    readonly property alias item: loader.item // the loaded view
    signal dismissed()

    anchors.fill: parent
    visible: presented || opacity > 0
    opacity: presented ? 1 : 0
    enabled: presented
    z: 50
    Behavior on opacity { MotionAnimation { motion: ViewEnvironment.reduceMotion ? Theme.quickEase : Theme.sheetSpring } }

    onPresentedChanged: if (presented) frame.forceActiveFocus()

    MouseArea { anchors.fill: parent; hoverEnabled: true } // nothing beneath takes input

    DesktopSheetFrame {
        id: frame
        anchors.fill: parent
        y: cover.presented || ViewEnvironment.reduceMotion ? 0 : 40
        onDismiss: cover.dismissed()
        CoverLayer {
            anchors.fill: parent
            visible: cover.presented
            Loader {
                id: loader
                anchors.fill: parent
                active: cover.presented && cover.source.toString() !== ""
                onActiveChanged: if (active) setSource(cover.source, cover.properties)
                onLoaded: frame.forceActiveFocus()
            }
        }
        // Properties that change while the view is up (or that changed with the
        // request that raised it) reach the view too.
        Connections {
            target: cover
            function onPropertiesChanged() {
                if (!loader.item)
                    return
                for (const key in cover.properties)
                    if (loader.item[key] !== cover.properties[key])
                        loader.item[key] = cover.properties[key]
            }
        }
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onDismiss() { cover.dismissed() }
        }
    }
}
