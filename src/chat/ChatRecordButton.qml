import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The record button's look: the mode's symbol on a dark disc, lighter and a
// little larger while pressed, invisible while recording (the halo takes its
// place). It is focusable; its owner handles the press, the drag and the keys.
Item {
    id: button
    property string mode: "voice"
    property bool pressing: false
    property bool recording: false
    property bool locked: false
    objectName: "recordButton"
    implicitWidth: 46; implicitHeight: 46
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: ChatRecordShapes.buttonName(mode, locked)
    Accessible.focusable: true

    Item {
        id: face
        anchors.centerIn: parent
        width: 42; height: 42
        scale: button.pressing && !button.recording ? 1.1 : 1
        opacity: button.recording ? 0 : 1
        Behavior on scale { MotionAnimation { motion: Curves.easeOut(0.12) } }
        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.32, 0.78) } }
        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: button.pressing ? ChatRecordLook.recordDiscPressed : ChatRecordLook.recordDisc
                strokeColor: button.activeFocus ? ChatRecordLook.accent : "transparent"
                strokeWidth: button.activeFocus ? 2 : 0
                PathAngleArc { centerX: 21; centerY: 21; radiusX: 21; radiusY: 21; startAngle: 0; sweepAngle: 360 }
            }
        }
        // Switching the mode turns one symbol into the other.
        Repeater {
            model: ["voice", "circle"]
            Symbol {
                required property string modelData
                objectName: "recordGlyph_" + modelData
                anchors.centerIn: parent
                name: ChatRecordShapes.modeSymbol(modelData)
                size: 17; bold: true
                color: ChatRecordLook.recordIcon
                readonly property bool current: (button.mode === "circle") === (modelData === "circle")
                opacity: current ? 1 : 0
                scale: current ? 1 : 0.6
                visible: opacity > 0.05 // the spring's small rebound past nothing stays hidden
                Behavior on opacity { MotionAnimation { motion: Curves.spring(0.3, 0.8) } }
                Behavior on scale { MotionAnimation { motion: Curves.spring(0.3, 0.8) } }
            }
        }
    }
}
