import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The round send button: an up arrow on the accent disc (the arrow at 15
// points for the text, 16 for a voice draft). It shrinks a little while held;
// Tab reaches it, Space, Return or Enter press it.
PressButton {
    id: send
    property real iconSize: 15
    objectName: "sendButton"
    scale_: 0.94
    implicitWidth: 42; implicitHeight: 42
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTranslate("Dunmar", "Отправить")
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    contentItem: Item {
        Shape {
            anchors.centerIn: parent
            width: 42; height: 42
            ShapePath {
                fillColor: ChatRecordLook.accentMid
                strokeColor: send.activeFocus ? ChatRecordLook.text : "transparent"
                strokeWidth: send.activeFocus ? 2 : 0
                PathAngleArc { centerX: 21; centerY: 21; radiusX: 21; radiusY: 21; startAngle: 0; sweepAngle: 360 }
            }
        }
        Symbol {
            anchors.centerIn: parent
            name: "arrow.up"
            size: send.iconSize; bold: true
            color: ChatRecordLook.inkOnAccent
        }
    }
}
