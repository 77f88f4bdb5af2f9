import QtQuick
import Dunmar.Kit

// How calls work, last in the side column (alone only).
Rectangle {
    id: card
    objectName: "callsExplanationCard"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: colors.card

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 12
        SectionLabel { label: card.view.explanationTitle; color: card.colors.faint }
        Repeater {
            model: card.view.explanationRows
            Row {
                required property var modelData
                width: column.width
                spacing: 10
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title + ". " + modelData.text
                Rectangle {
                    width: 28; height: 28; radius: 14
                    color: card.colors.chipFill
                    Symbol { anchors.centerIn: parent; name: modelData.symbol; size: 12; color: card.colors.chipText }
                }
                Column {
                    width: parent.width - 38
                    spacing: 2
                    Text {
                        width: parent.width
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(13.5, Font.Medium)
                        color: card.colors.ink
                    }
                    Text {
                        width: parent.width
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(12)
                        color: card.colors.muted
                    }
                }
            }
        }
    }
}
