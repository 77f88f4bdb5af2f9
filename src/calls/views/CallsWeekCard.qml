import QtQuick
import Dunmar.Kit

// The last seven days: four tiles and one bar per day.
Rectangle {
    id: card
    objectName: "callsWeekCard"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    readonly property var week: view.weekCard
    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: colors.card

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(caption.implicitHeight, span.implicitHeight)
            SectionLabel {
                id: caption
                anchors.verticalCenter: parent.verticalCenter
                label: card.week.caption || ""
                color: card.colors.faint
            }
            Text {
                id: span
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.week.span || ""
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: card.colors.faint
            }
        }

        Row {
            id: tiles
            width: parent.width
            readonly property real tileWidth: (width - 3) / 4
            // Fixed counts: a new week changes the texts, never the items.
            Repeater {
                model: 4
                Row {
                    required property int index
                    readonly property var modelData: (card.week.tiles || [])[index] || ({ value: "", label: "", color: "ink" })
                    Rectangle {
                        visible: index > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1; height: 30
                        color: card.colors.faded(card.colors.hairline, 0.06)
                    }
                    Column {
                        width: tiles.tileWidth
                        spacing: 3
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.value + " " + modelData.label
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, parent.width)
                            text: modelData.value
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: Math.floor(17 * 0.7)
                            font.family: Theme.monoFamily
                            font.pointSize: 17
                            font.weight: Font.Medium
                            color: card.colors.of(modelData.color)
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, parent.width)
                            text: modelData.label
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: Math.floor(11.5 * 0.8)
                            font: Theme.font(11.5)
                            color: card.colors.muted
                        }
                    }
                }
            }
        }

        Row {
            id: bars
            objectName: "callsWeekBars"
            width: parent.width
            height: 58
            spacing: 8
            readonly property int days: (card.week.bars || []).length
            readonly property real dayWidth: days > 0 ? (width - spacing * (days - 1)) / days : 0
            Repeater {
                model: bars.days
                Item {
                    required property int index
                    readonly property var modelData: card.week.bars[index]
                    width: bars.dayWidth
                    height: bars.height
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.accessibleName
                    Column {
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 5
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 4; height: 4; radius: 2
                            color: modelData.dot ? card.colors.danger : "transparent"
                        }
                        Rectangle {
                            objectName: "callsDayBar"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 14
                            height: modelData.height
                            radius: 3
                            color: card.colors.of(modelData.fill)
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.weekday
                            textFormat: Text.PlainText
                            font: Theme.font(10.5)
                            color: card.colors.of(modelData.weekdayColor)
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
