import QtQuick
import Dunmar.Kit

// A selectable rounded chip: optional dot, optional symbol, one line of text.
PressButton {
    id: chip
    property string label
    property bool on: false
    property real size: 13
    property real hPad: 12
    property real vPad: 7
    property real radius: 10
    property color dot: "transparent"
    property bool hasDot: false
    property string symbol: ""
    signal picked()

    scale_: 0.95
    Accessible.role: Accessible.Button
    Accessible.name: label
    leftPadding: hPad
    rightPadding: hPad
    topPadding: vPad
    bottomPadding: vPad
    onClicked: {
        Haptics.selection()
        chip.picked()
    }

    readonly property color tint: on ? Theme.primaryText : Theme.mutedText
    contentItem: Row {
        spacing: 6
        Rectangle {
            visible: chip.hasDot
            width: 7; height: 7; radius: 3.5
            color: chip.dot
            anchors.verticalCenter: parent.verticalCenter
        }
        Symbol {
            visible: chip.symbol !== ""
            name: chip.symbol
            size: chip.size - 1
            color: chip.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: chip.size
            color: chip.tint
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: chip.radius
        color: chip.on ? Theme.selectedFill : "transparent"
        border.width: 1
        border.color: chip.on ? Theme.accent : Theme.border
        Behavior on color { MotionColorAnimation {} }
        Behavior on border.color { MotionColorAnimation {} }
    }
}
