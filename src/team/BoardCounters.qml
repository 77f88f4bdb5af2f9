import QtQuick
import Dunmar.Kit

// The four counters of a board side by side, sharing the width.
Row {
    id: counters
    property var items: []
    property color fill
    property real radius: 12
    property real vPad: 9
    property TeamLook look: TeamLook {}
    spacing: 8

    Repeater {
        model: counters.items
        delegate: Rectangle {
            id: tile
            required property var modelData
            width: (counters.width - 3 * counters.spacing) / 4
            height: tileColumn.implicitHeight + 2 * counters.vPad
            radius: counters.radius
            color: counters.fill
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.count + " " + modelData.label
            Column {
                id: tileColumn
                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 2
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.modelData.count
                    font.family: Theme.monoFamily
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    color: counters.look.tone(tile.modelData.tone)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tile.modelData.label
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    font: Theme.font(10.5)
                    color: counters.look.tertiaryText
                }
            }
        }
    }
}
