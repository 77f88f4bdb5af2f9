import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The round button of the call screens: a symbol on a disc, a caption under it.
T.AbstractButton {
    id: control
    property string symbol
    property string label
    property bool on: false
    property color fill: "transparent" // set: the disc takes it, the symbol is white
    property real size: 60
    readonly property bool filled: fill.a > 0

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: false
    // The button's own state is what reaches the accessibility tree; clicks never toggle it.
    checked: on
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    implicitWidth: Math.max(size, caption.implicitWidth)
    implicitHeight: size + 7 + caption.implicitHeight

    readonly property color ink: Theme.plain ? "#E8ECF3" : "#E9E9ED"
    contentItem: Item {
        scale: control.down ? 0.94 : 1
        Behavior on scale { MotionAnimation { motion: Curves.spring(0.25, 0.6) } }
        Rectangle {
            id: disc
            width: control.size; height: control.size; radius: width / 2
            anchors.horizontalCenter: parent.horizontalCenter
            color: control.filled ? control.fill : control.on ? control.ink : Qt.rgba(1, 1, 1, 0.13)
            border.width: control.visualFocus ? 2 : 0
            border.color: Theme.accent
            Symbol {
                anchors.centerIn: parent
                name: control.symbol
                size: control.size * 0.36
                color: control.filled ? "white" : control.on ? (Theme.plain ? "#080C15" : "#0F101A") : control.ink
            }
        }
        Text {
            id: caption
            anchors { top: disc.bottom; topMargin: 7; horizontalCenter: parent.horizontalCenter }
            text: control.label
            textFormat: Text.PlainText
            font: Theme.font(11.5)
            color: Theme.plain ? "#AAB4C6" : "#B2B6CA"
        }
    }
}
