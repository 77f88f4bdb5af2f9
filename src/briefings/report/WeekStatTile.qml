import QtQuick
import Dunmar.Kit
import Dunmar.Briefings.Report.Models

// One number tile: the figure, the change against last week at this hour,
// the caption and the seven-day bars.
Rectangle {
    id: tile
    required property var tile
    required property var letters
    readonly property bool plain: Theme.plain
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: ReportLook.tone("card", plain)

    Column {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 6
        Item {
            width: parent.width
            height: Math.max(figure.implicitHeight, chip.height)
            RollingNumber {
                id: figure
                objectName: "tileValue"
                anchors.verticalCenter: parent.verticalCenter
                value: Number(tile.tile.value)
                font.family: Theme.monoFamily
                font.weight: Font.Medium
                font.pointSize: 24
                color: ReportLook.tone(tile.tile.color, tile.plain)
            }
            Rectangle {
                id: chip
                objectName: "tileChip"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 18
                width: chipRow.implicitWidth + 12
                radius: 9
                color: ReportLook.tone("chip", tile.plain)
                readonly property color ink: ReportLook.tone(tile.tile.chipColor, tile.plain)
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 2
                    Symbol {
                        objectName: "tileChipSymbol"
                        anchors.verticalCenter: parent.verticalCenter
                        name: tile.tile.chipSymbol
                        size: 8.5 * 1.33
                        bold: true
                        color: chip.ink
                    }
                    Text {
                        objectName: "tileChipNumber"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tile.tile.chipNumber !== ""
                        text: tile.tile.chipNumber
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.weight: Font.Medium
                        font.pointSize: 11
                        color: chip.ink
                    }
                }
            }
        }
        Text {
            objectName: "tileLabel"
            Accessible.role: Accessible.StaticText; Accessible.name: text
            width: parent.width
            text: tile.tile.label
            textFormat: Text.PlainText
            font: Theme.font(11.5)
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 11.5 * 0.85
            elide: Text.ElideRight
            maximumLineCount: 1
            color: ReportLook.tone("tertiary", tile.plain)
        }
        WeekBars {
            objectName: "tileBars"
            width: parent.width
            height: 64
            values: tile.tile.bars
            ghost: tile.tile.ghost
            today: tile.tile.today
            color: ReportLook.tone(tile.tile.color, tile.plain)
            letters: tile.letters
            plain: tile.plain
        }
    }
}
