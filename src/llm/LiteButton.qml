import QtQuick
import Dunmar.Kit

// A plain button of the model views: takes keyboard focus by Tab, answers
// Space and Return, draws a ring while focused; held, its label shrinks to
// `pressScale`.
FlatButton {
    id: control
    property real ringRadius: 14
    property real pressScale: 1
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Binding {
        target: control.contentItem
        property: "scale"
        value: control.down ? control.pressScale : 1
        when: control.contentItem !== null
    }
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
