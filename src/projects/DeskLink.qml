import QtQuick
import Dunmar.Kit

// A text button of the board views: takes focus by Tab, answers Space and
// Return, named for assistive tools.
FlatButton {
    id: link
    property string label
    property string accessibleName: label
    property color tint: Theme.accentText
    signal activated()
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    onClicked: link.activated()
    Keys.onReturnPressed: link.activated()
    Keys.onSpacePressed: link.activated()
    contentItem: Text {
        text: link.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily; font.pixelSize: 14
        font.underline: link.activeFocus
        color: link.tint
    }
}
