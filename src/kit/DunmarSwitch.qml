import QtQuick
import Dunmar.Kit

// A setting's toggle: its label flush left filling the row, the switch at the end.
Item {
    id: toggle
    property alias checked: control.checked
    property string label
    // The switch's name for assistive tools and journeys.
    property string accessibleName: label
    // The user turned it; `checked` holds the new state.
    signal toggled()
    default property alias labelContent: labelHolder.data
    implicitHeight: Math.max(control.implicitHeight, labelHolder.height)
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
    ToggleSwitch {
        id: control
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        Accessible.name: toggle.accessibleName
        onToggled: toggle.toggled()
        Keys.onReturnPressed: { control.toggle(); control.toggled() }
    }
}
