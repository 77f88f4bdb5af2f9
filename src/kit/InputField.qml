import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's one-line text field: light text on the control surface (or the
// deep surface, `ground`), the placeholder in muted text, an accent ring while
// it has the focus.
T.TextField {
    id: field
    property color ground: Theme.controlSurface
    implicitWidth: Math.max(implicitBackgroundWidth, Math.max(contentWidth, hint.implicitWidth) + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, Math.max(contentHeight, hint.implicitHeight) + topPadding + bottomPadding)
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    verticalAlignment: TextInput.AlignVCenter
    font: Theme.font(14.5)
    color: enabled ? Theme.primaryText : Theme.mutedText
    placeholderTextColor: Theme.mutedText
    selectionColor: Theme.accent
    selectedTextColor: Theme.onAccent
    Accessible.role: Accessible.EditableText

    Text {
        id: hint
        objectName: "placeholder"
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText === ""
        text: field.placeholderText
        textFormat: Text.PlainText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: field.verticalAlignment
        horizontalAlignment: field.effectiveHorizontalAlignment
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 40
        radius: 12
        color: field.ground
        border.width: field.activeFocus ? 1 : 0
        border.color: Theme.accent
    }
}
