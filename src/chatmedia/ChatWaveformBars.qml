import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger.Media

// A row of rounded loudness bars, the played ones in `playedColor`; a press
// or drag seeks when `seekable`. The geometry comes from VoiceWaveGeometry.
Item {
    id: view
    property var bars: []
    property real progress: 0
    property color playedColor: Theme.accent
    property color restColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
    property bool seekable: false
    signal seek(real fraction)

    implicitHeight: 22
    Accessible.ignored: true

    VoiceWaveGeometry {
        id: geometry
        bars: view.bars
        progress: view.progress
        width: view.width
        height: view.height
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillColor: view.playedColor
            PathSvg { path: geometry.playedPath }
        }
        ShapePath {
            strokeWidth: -1
            fillColor: view.restColor
            PathSvg { path: geometry.restPath }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: view.seekable
        preventStealing: true
        onPressed: mouse => view.seek(geometry.seekFraction(mouse.x))
        onPositionChanged: mouse => { if (pressed) view.seek(geometry.seekFraction(mouse.x)) }
    }
}
