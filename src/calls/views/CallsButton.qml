import QtQuick
import Dunmar.Kit

// A button of the call history: the whole label is the tap area; it takes
// the focus by Tab and answers Space, Return and Enter, with a ring while
// focused from the keyboard.
PressButton {
    id: button
    property real ringRadius: 12
    scale_: 1
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    // Made only while focused from the keyboard: the history holds many buttons.
    Loader {
        anchors.fill: parent
        anchors.margins: -2
        z: 2
        active: button.visualFocus
        sourceComponent: Rectangle {
            radius: button.ringRadius + 2
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
        }
    }
}
