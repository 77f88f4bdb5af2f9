import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's switch: a rounded track, `fill` when on, with a white knob.
T.Switch {
    id: control
    property color fill: Theme.accent
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    padding: 0
    indicator: Rectangle {
        implicitWidth: 46
        implicitHeight: 28
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.fill : Theme.border
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.primaryText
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
