import QtQuick
import QtQuick.Templates as T

// A button of the chat: taken by Tab, pressed by Space and Return, named for assistive tools
// (a check box when checkable).
T.AbstractButton {
    id: control
    property color fill: "#2b2741"
    property color ink: "#d2cefd"
    property real radius: 14
    property real fontSize: 13.5
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    padding: 10
    leftPadding: 12
    rightPadding: 12
    opacity: enabled ? 1 : 0.5
    Accessible.role: checkable ? Accessible.CheckBox : Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    contentItem: Text {
        text: control.text
        color: control.ink
        font.pixelSize: Math.round(control.fontSize)
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: control.radius
        color: control.fill
        border.width: control.visualFocus ? 1.5 : 0
        border.color: "#9184d9"
    }
}
