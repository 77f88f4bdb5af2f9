import QtQuick
import Dunmar.Kit

// One option of a segmented choice: its title, and a border when chosen.
// A click, Space or Return chooses it, the chosen one again too.
FlatButton {
    id: chip
    property string title
    property bool chosen: false
    signal choose()
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: chosen
    checked: chosen
    onClicked: {
        Haptics.selection()
        chip.choose()
    }
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Item {
        implicitWidth: label.implicitWidth + 20
        implicitHeight: label.implicitHeight + 10
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: chip.chosen || chip.activeFocus ? 1 : 0
            border.color: chip.chosen ? (Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1))
                                      : Theme.accent
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: chip.title
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: chip.chosen ? (Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1))
                               : (Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1))
        }
    }
}
