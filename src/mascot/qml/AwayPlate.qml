import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The notice that stands in for the mascot while it is away: a badge with a
// steaming cup or the moon, why it is away and when it comes back.
Item {
    id: plate
    property string reason: "coffee"
    property date until
    property bool compact: false
    readonly property alias model: decide
    implicitWidth: row.implicitWidth + 8 + 14
    implicitHeight: row.implicitHeight + 14

    AwayPlateModel { id: decide; reason: plate.reason; until: plate.until; compact: plate.compact }
    LifePalette { id: colours }

    LifeCard {
        anchors.fill: parent
        radius: 16
        fill: colours.plateStart
        fillEnd: colours.bubbleFill
        border: Qt.rgba(colours.accent.r, colours.accent.g, colours.accent.b, 0.45)
        shadow: Qt.rgba(colours.accent.r, colours.accent.g, colours.accent.b, 0.25)
        shadowRadius: 12
        shadowOffset: Qt.point(0, 4)
    }
    Row {
        id: row
        x: 8; y: 7
        spacing: decide.spacing
        Item {
            width: decide.badgeSize; height: decide.badgeSize
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: colours.accent }
                    GradientStop { position: 1; color: colours.badgeBottom }
                }
            }
            CoffeeCup {
                objectName: "awayPlateCup"
                visible: decide.coffee
                anchors.centerIn: parent
                width: 16; height: 22
                scale: decide.cupScale
            }
            Steam {
                visible: decide.coffee
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -decide.steamLift
                width: 7; height: 6
            }
            Symbol {
                visible: !decide.coffee
                anchors.centerIn: parent
                name: "moon.stars.fill"
                size: decide.symbolSize
                color: "white"
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                objectName: "awayPlateTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: decide.title
                textFormat: Text.PlainText
                font: Theme.font(decide.titleSize, Font.DemiBold)
                color: colours.mainText
            }
            Text {
                objectName: "awayPlateSubtitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: decide.subtitle
                textFormat: Text.PlainText
                font: Theme.font(decide.subtitleSize, Font.Normal)
                color: colours.softText
            }
        }
    }
}
