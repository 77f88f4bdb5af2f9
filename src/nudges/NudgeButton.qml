import QtQuick
import Dunmar.Kit

// A capsule button of the banner: 32 high, its caption inset on both sides.
PressButton {
    id: control
    property string label
    property real size: 12.5
    property int weight: Font.DemiBold
    property real inset: 11
    property color fill
    property color ink
    focusPolicy: Qt.TabFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    contentItem: Rectangle {
        implicitWidth: caption.implicitWidth + 2 * control.inset
        implicitHeight: 32
        radius: height / 2
        color: control.fill
        border.width: control.activeFocus ? 1 : 0
        border.color: control.ink
        Text {
            id: caption
            anchors.centerIn: parent
            text: control.label
            textFormat: Text.PlainText
            font: Theme.font(control.size, control.weight)
            color: control.ink
        }
    }
}
