import QtQuick
import Dunmar.Kit

// A labelled button of the recording sheet: mouse, Tab, Space and Return.
PressButton {
    id: button
    property string label
    property bool filled: false
    property bool danger: false
    scale_: 0.96
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
    contentItem: Rectangle {
        implicitHeight: 46
        implicitWidth: Math.max(120, caption.implicitWidth + 40)
        radius: 12
        color: button.filled ? Theme.accent : button.danger ? Qt.rgba(0.85, 0.48, 0.42, 0.1) : "transparent"
        border.width: button.activeFocus ? 2 : 1
        border.color: button.activeFocus ? Theme.primaryText : button.filled ? Theme.accent : Theme.border
        Text {
            id: caption
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
            color: button.filled ? Theme.sheetBackground : button.danger ? "#EBA497" : Theme.primaryText
        }
    }
}
