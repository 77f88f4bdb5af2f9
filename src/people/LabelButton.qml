import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// A text-and-symbol button of the people views: 13-point medium text in the
// accent colour, symbol and text 4 points apart.
PeopleButton {
    id: control
    property string symbol
    property color tint: PeopleLook.accent
    contentItem: Row {
        spacing: 4
        Symbol { name: control.symbol; size: 13; color: control.tint; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: control.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: control.tint
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
