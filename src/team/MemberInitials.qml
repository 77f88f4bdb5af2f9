import QtQuick
import Dunmar.Kit

// A person's letter on a disc.
Rectangle {
    id: badge
    property string letter
    property real fontSize: 13
    property int weight: Font.Medium
    property color letterColor: Theme.primaryText
    implicitWidth: 32
    implicitHeight: 32
    radius: width / 2
    Text {
        anchors.centerIn: parent
        text: badge.letter
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: badge.fontSize
        font.weight: badge.weight
        color: badge.letterColor
    }
}
