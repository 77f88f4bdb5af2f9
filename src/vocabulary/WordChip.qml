import QtQuick
import Dunmar.Kit

// One word as a chip: the list's (word, then ✕) or a card's (+, then word).
// Tab, Space and Return work as the mouse does.
FlatButton {
    id: chip
    property string word
    property bool inList: false
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: inList ? word : "+" + word
    Accessible.onPressAction: chip.clicked()
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    background: Rectangle {
        radius: chip.inList ? 9 : height / 2
        color: chip.inList ? Theme.selectedFill : "transparent"
        border.width: chip.inList ? 0 : 1
        border.color: Theme.border
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: parent.radius + 2
            color: "transparent"
            border.width: 1.5
            border.color: Theme.brandEnd
            visible: chip.visualFocus
        }
    }
    contentItem: Row {
        spacing: 5
        Symbol {
            visible: !chip.inList
            name: "plus"
            size: 9
            color: Theme.accentText
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: chip.word
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.primaryText
            anchors.verticalCenter: parent.verticalCenter
        }
        Symbol {
            visible: chip.inList
            name: "xmark"
            size: 9
            color: Theme.secondaryText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    scale: down ? 0.95 : 1
}
