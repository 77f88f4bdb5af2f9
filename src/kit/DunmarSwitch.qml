import QtQuick
import QtQuick.Controls
import Dunmar.Kit

// A setting's toggle: its label flush left filling the row, the switch at the end.
Item {
    id: toggle
    property alias checked: control.checked
    property string label
    default property alias labelContent: labelHolder.data
    implicitHeight: Math.max(control.implicitHeight, text.implicitHeight)
    Item {
        id: labelHolder
        anchors { left: parent.left; right: control.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        height: childrenRect.height
        Text {
            id: text
            visible: toggle.label !== ""
            width: parent.width
            text: toggle.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
    }
    Switch {
        id: control
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        Accessible.name: ""
        padding: 0
        indicator: Rectangle {
            implicitWidth: 46
            implicitHeight: 28
            radius: height / 2
            color: control.checked ? Theme.accent : Theme.border
            Behavior on color { MotionColorAnimation {} }
            Rectangle {
                width: 24; height: 24; radius: 12
                y: 2
                x: control.checked ? parent.width - width - 2 : 2
                color: "white"
                Behavior on x { MotionAnimation {} }
            }
        }
    }
}
