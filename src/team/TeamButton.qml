import QtQuick
import Dunmar.Kit

// The team views' button: springs while held, takes the keyboard by Tab,
// answers Space and Return, and draws a ring while it has focus.
PressButton {
    id: control
    property real ringRadius: 10
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: control.ringRadius
        color: "transparent"
        border.width: 1.5
        border.color: Theme.accent
        visible: control.visualFocus
        z: 10
    }
}
