import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's scroll bar: a thin rounded thumb that shows while the view moves
// or the pointer is over it.
T.ScrollBar {
    id: bar
    implicitWidth: horizontal ? 100 : 10
    implicitHeight: horizontal ? 10 : 100
    padding: 2
    minimumSize: 0.08
    visible: policy !== T.ScrollBar.AlwaysOff

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: bar.pressed ? Theme.secondaryText : Theme.border
        opacity: bar.size < 1 && (bar.policy === T.ScrollBar.AlwaysOn || bar.active) ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }
}
