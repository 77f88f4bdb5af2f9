import QtQuick
import Dunmar.Kit

// One row of key chips, one choice on; a chip is taken by mouse, Space or Return.
Row {
    id: row
    property var chips: []
    property real size: 13
    property real hPad: 12
    property real vPad: 7
    property real radius: 10
    signal chosen(int code)
    spacing: 8

    Repeater {
        model: row.chips
        delegate: Chip {
            required property var modelData
            label: modelData.label
            text: modelData.label
            on: modelData.on
            size: row.size; hPad: row.hPad; vPad: row.vPad; radius: row.radius
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: label
            Accessible.checkable: true
            Accessible.checked: on
            Keys.onReturnPressed: picked()
            Keys.onSpacePressed: picked()
            onPicked: row.chosen(modelData.code)
        }
    }
}
