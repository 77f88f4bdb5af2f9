import QtQuick
import Dunmar.Kit

// Content that is still being produced: drawn in `base`, with a highlight band
// sweeping across it every 1.6 s, showing only where the content draws.
// The content is a component with a `color` property (a text, a placeholder
// shape); it is drawn once in `base` and once, inside the band, in `highlight`.
Item {
    id: shimmer
    property color base: Theme.mutedText
    property color highlight: Theme.primaryText
    property Component content
    property real phase: -1
    implicitWidth: baseCopy.implicitWidth
    implicitHeight: baseCopy.implicitHeight
    enabled: false

    Loader {
        id: baseCopy
        sourceComponent: shimmer.content
        onLoaded: item.color = Qt.binding(() => shimmer.base)
    }
    // The band: three strips that brighten toward its centre, each a window
    // onto a highlighted copy of the content.
    Repeater {
        model: [[0.0, 0.2, 0.35], [0.2, 0.2, 0.7], [0.4, 0.2, 1.0], [0.6, 0.2, 0.7], [0.8, 0.2, 0.35]]
        delegate: Item {
            required property var modelData
            readonly property real bandX: shimmer.phase * shimmer.width * 1.4
            x: bandX + modelData[0] * shimmer.width * 0.6
            width: modelData[1] * shimmer.width * 0.6
            height: shimmer.height
            clip: true
            opacity: modelData[2]
            Loader {
                x: -parent.x
                sourceComponent: shimmer.content
                onLoaded: item.color = Qt.binding(() => shimmer.highlight)
            }
        }
    }
    NumberAnimation on phase {
        from: -1; to: 1; duration: 1600; loops: Animation.Infinite
        running: shimmer.visible && !ViewEnvironment.reduceMotion
    }
}
