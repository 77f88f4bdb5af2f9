import QtQuick
import Dunmar.Kit

// A button of the sheet: reached by Tab, pressed by Space or Return, a ring while focused.
PressButton {
    id: control
    property real ringRadius: 9
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Rectangle {
        anchors.fill: parent
        radius: control.ringRadius
        color: "transparent"
        border.width: 1.5
        border.color: Theme.brandEnd
        visible: control.visualFocus
        z: 10
    }
}
