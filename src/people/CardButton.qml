import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// A button of the person card: taken by Tab, pressed by Space, Return or a
// click; the focus shows as a ring. Its `text` is its accessible name.
T.AbstractButton {
    id: control
    property real radius: 12
    property bool ring: true
    padding: 0
    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    scale: down ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 90 } }
    background: Rectangle {
        color: "transparent"
        radius: control.radius
        border.width: control.ring && control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
