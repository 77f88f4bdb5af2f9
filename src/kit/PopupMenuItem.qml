import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// One entry of a PopupMenu: a symbol, its text on one line, never clipped.
T.MenuItem {
    id: item
    property string symbol: ""
    property bool destructive: false
    readonly property color tint: !enabled ? Theme.mutedText : destructive ? Theme.warningText : Theme.primaryText
    leftPadding: 12
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    implicitWidth: leftPadding + rightPadding + (symbol !== "" ? 26 : 0) + label.implicitWidth
    implicitHeight: Math.max(34, label.implicitHeight + topPadding + bottomPadding)
    width: parent ? parent.width : implicitWidth

    contentItem: Row {
        spacing: 8
        Symbol {
            visible: item.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: item.symbol
            size: 18
            color: item.tint
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font: Theme.font(13.5)
            color: item.tint
        }
    }
    background: Rectangle {
        radius: 8
        color: item.highlighted || item.hovered ? Theme.selectedFill : "transparent"
    }
}
