import QtQuick
import Dunmar.Kit

// A titled row with the caller's control at its trailing edge.
Item {
    id: row
    property string title
    default property alias control: trailing.data
    implicitHeight: Math.max(label.implicitHeight, trailing.childrenRect.height)
    Text {
        id: label
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.font(14.5)
        color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
