import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's button with a text and, if given, a symbol: light on the control
// surface, dark on the accent (`accent`), or in the warning colour
// (`destructive`). Pressed or hovered it lights up; disabled it is muted.
T.Button {
    id: button
    property string symbol: ""
    property bool accent: false
    property bool destructive: false
    property real size: 14
    readonly property bool lit: down || hovered
    readonly property color fill: !enabled ? Theme.controlSurface
        : accent ? (lit ? Theme.brandEnd : Theme.accent)
        : lit ? Theme.selectedFill : Theme.controlSurface
    readonly property color tint: !enabled ? Theme.mutedText
        : accent ? Theme.onAccent
        : destructive ? Theme.warningText : Theme.primaryText
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    topPadding: 10
    bottomPadding: 10
    leftPadding: 16
    rightPadding: 16
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Symbol {
                visible: button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: button.size
                color: button.tint
            }
            Text {
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font: Theme.font(button.size, button.accent ? Font.DemiBold : Font.Medium)
                color: button.tint
            }
        }
    }

    background: Rectangle {
        implicitHeight: 40
        radius: 12
        color: button.fill
        border.width: button.visualFocus ? 2 : 0
        border.color: button.accent ? Theme.primaryText : Theme.accent
    }
}
