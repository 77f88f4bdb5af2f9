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
            id: keyChip
            required property var modelData
            label: modelData.label
            text: modelData.label
            on: modelData.on
            checked: on
            size: row.size; hPad: row.hPad; vPad: row.vPad; radius: row.radius
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: label
            Accessible.onPressAction: picked()
            Keys.onReturnPressed: picked()
            Keys.onEnterPressed: picked()
            Keys.onSpacePressed: picked()
            onPicked: row.chosen(modelData.code)
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: keyChip.radius + 2
                color: "transparent"
                border.width: 1.5
                border.color: Theme.brandEnd
                visible: keyChip.visualFocus
            }
        }
    }
}
