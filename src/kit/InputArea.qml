import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's text field of several lines, drawn as InputField is.
T.TextArea {
    id: area
    property color ground: Theme.controlSurface
    implicitWidth: Math.max(implicitBackgroundWidth, Math.max(contentWidth, hint.implicitWidth) + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, Math.max(contentHeight, hint.implicitHeight) + topPadding + bottomPadding)
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    wrapMode: TextEdit.Wrap
    font: Theme.font(14.5)
    color: enabled ? Theme.primaryText : Theme.mutedText
    placeholderTextColor: Theme.mutedText
    selectionColor: Theme.accent
    selectedTextColor: Theme.onAccent
    Accessible.role: Accessible.EditableText

    Text {
        id: hint
        objectName: "placeholder"
        x: area.leftPadding
        y: area.topPadding
        width: area.width - area.leftPadding - area.rightPadding
        height: area.height - area.topPadding - area.bottomPadding
        visible: area.length === 0 && area.preeditText === ""
        text: area.placeholderText
        textFormat: Text.PlainText
        font: area.font
        color: area.placeholderTextColor
        verticalAlignment: area.verticalAlignment
        horizontalAlignment: area.effectiveHorizontalAlignment
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        radius: 12
        color: area.ground
        border.width: area.activeFocus ? 1 : 0
        border.color: Theme.accent
    }
}
