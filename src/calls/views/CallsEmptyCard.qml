import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// No calls yet: the mascot (or the phone disc without mascots), the title,
// where calls start, and what calls offer.
Rectangle {
    id: card
    objectName: "callsEmptyCard"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    implicitHeight: column.implicitHeight + 52
    radius: 20
    color: colors.card

    Column {
        id: column
        x: 22; y: 26
        width: parent.width - 44
        spacing: 12
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: card.view.mascotShown ? 70 : 54
            height: width
            Mascot {
                objectName: "callsEmptyMascot"
                visible: card.view.mascotShown
                anchors.centerIn: parent
                size: 70
                mood: "idle"
                interactive: false
                Accessible.ignored: true
            }
            Rectangle {
                objectName: "callsEmptyPhone"
                visible: !card.view.mascotShown
                anchors.fill: parent
                radius: width / 2
                color: card.colors.deepFill
                Symbol { anchors.centerIn: parent; name: "phone"; size: 24; color: card.colors.accent }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.view.emptyTitle
            textFormat: Text.PlainText
            font: Theme.font(16, Font.Medium)
            color: card.colors.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: card.view.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.2) + 3
            font: Theme.font(13)
            color: card.colors.muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 2 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            Repeater {
                model: card.view.featureChips
                Rectangle {
                    required property var modelData
                    width: chipRow.implicitWidth + 20
                    height: chipRow.implicitHeight + 10
                    radius: height / 2
                    color: card.colors.chipFill
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 5
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: modelData.symbol; size: 11; color: card.colors.chipText }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            textFormat: Text.PlainText
                            font: Theme.font(12, Font.Medium)
                            color: card.colors.chipText
                        }
                    }
                }
            }
        }
    }
}
