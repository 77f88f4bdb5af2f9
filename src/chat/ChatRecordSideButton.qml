import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// A round 42-point button floating beside the record controls ("Дописать"),
// with a 50-point tap area. Tab reaches it; Space, Return or Enter press it.
FlatButton {
    id: side
    property string iconName: "mic.fill"
    property string label: ""
    property color tint: ChatRecordLook.recordRed
    width: 50; height: 50
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    scale: 0.6 + 0.4 * appear
    opacity: appear
    property real appear: 0
    Component.onCompleted: appear = 1
    Behavior on appear { MotionAnimation { motion: Theme.quickEase } }
    contentItem: Item {
        Shape {
            anchors.centerIn: parent
            width: 42; height: 42
            ShapePath {
                strokeColor: "transparent"
                fillColor: Qt.rgba(0, 0, 0, 0.3)
                PathAngleArc { centerX: 21; centerY: 24; radiusX: 22.5; radiusY: 22.5; startAngle: 0; sweepAngle: 360 }
            }
            ShapePath {
                fillColor: ChatRecordLook.surface
                strokeColor: side.activeFocus ? ChatRecordLook.accent : ChatRecordLook.border
                strokeWidth: side.activeFocus ? 2 : 1
                PathAngleArc { centerX: 21; centerY: 21; radiusX: 20.5; radiusY: 20.5; startAngle: 0; sweepAngle: 360 }
            }
        }
        Symbol {
            objectName: "sideGlyph"
            anchors.centerIn: parent
            name: side.iconName
            size: 15; bold: true
            color: side.tint
        }
    }
}
