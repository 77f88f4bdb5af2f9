import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's slider: a thin track filled in `fill` up to a light knob.
T.Slider {
    id: slider
    property color fill: Theme.accent
    implicitWidth: 200
    implicitHeight: 28
    padding: 0
    Accessible.role: Accessible.Slider

    background: Rectangle {
        x: slider.leftPadding + handle.width / 2
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth - handle.width
        height: 4
        radius: 2
        color: Theme.border
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.fill
        }
    }

    handle: Rectangle {
        id: handle
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: 20
        height: 20
        radius: 10
        color: Theme.knob
        border.width: slider.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
