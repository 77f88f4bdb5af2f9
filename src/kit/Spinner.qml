import QtQuick
import QtQuick.Shapes
import Dunmar.Kit

// A faint ring with a quarter arc that turns once every 1.1 s.
Item {
    id: spinner
    property real size: 20
    property real lineWidth: 2
    property color color: Theme.brandEnd
    property color trackColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25)
    implicitWidth: size
    implicitHeight: size
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: spinner.trackColor
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            PathAngleArc { centerX: spinner.size / 2; centerY: spinner.size / 2; radiusX: spinner.size / 2; radiusY: spinner.size / 2; startAngle: 0; sweepAngle: 360 }
        }
    }
    Shape {
        id: arc
        anchors.fill: parent
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc { centerX: spinner.size / 2; centerY: spinner.size / 2; radiusX: spinner.size / 2; radiusY: spinner.size / 2; startAngle: 0; sweepAngle: 90 }
        }
        RotationAnimation on rotation {
            from: 0; to: 360; duration: 1100; loops: Animation.Infinite
            running: spinner.visible && !ViewEnvironment.reduceMotion
        }
    }
}
