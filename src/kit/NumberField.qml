import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's spin box: the number between a step down and a step up, light on
// the control surface; a step that cannot go further is muted.
T.SpinBox {
    id: box
    implicitWidth: 112
    implicitHeight: 40
    leftPadding: down.indicator.width
    rightPadding: up.indicator.width
    editable: false
    font: Theme.font(15, Font.Medium)
    Accessible.role: Accessible.SpinBox

    component Step: Rectangle {
        id: step
        property bool forward
        readonly property bool pressed: forward ? box.up.pressed : box.down.pressed
        readonly property bool usable: box.enabled && (forward ? box.value < Math.max(box.from, box.to)
                                                                : box.value > Math.min(box.from, box.to))
        readonly property color tint: usable ? Theme.primaryText : Theme.mutedText
        x: forward ? box.width - width : 0
        width: 34
        height: box.height
        radius: 12
        color: pressed && usable ? Theme.selectedFill : "transparent"
        Symbol {
            anchors.centerIn: parent
            name: step.forward ? "plus" : "minus"
            size: 14
            color: step.tint
        }
    }

    down.indicator: Step { forward: false }
    up.indicator: Step { forward: true }

    contentItem: TextInput {
        objectName: "number"
        text: box.displayText
        font: box.font
        color: box.enabled ? Theme.primaryText : Theme.mutedText
        selectionColor: Theme.accent
        selectedTextColor: Theme.onAccent
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !box.editable
        validator: box.validator
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
        clip: true
    }

    background: Rectangle {
        implicitWidth: 112
        implicitHeight: 40
        radius: 12
        color: Theme.controlSurface
        border.width: box.activeFocus || box.contentItem.activeFocus ? 1 : 0
        border.color: Theme.accent
    }
}
