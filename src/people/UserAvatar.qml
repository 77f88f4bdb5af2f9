import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People.Models

// The round picture of another account: its colour and first letter, with a
// break, day-off or online badge. While shown it keeps the account's card
// fresh in the shared profile cache.
Item {
    id: avatar
    property alias account: look.account
    property alias name: look.name
    property real size: 40
    property alias showsPresence: look.showsPresence
    property alias previewColor: look.previewColor
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Graphic
    Accessible.name: look.label
    Accessible.ignored: false

    UserAvatarModel {
        id: look
        size: avatar.size
        active: avatar.visible
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: look.color
        opacity: 0.9
    }
    Text {
        anchors.centerIn: parent
        text: look.letter
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: Math.max(1, avatar.size * 0.42)
        color: look.letterColor
        Accessible.ignored: true
    }

    // The badge at the bottom-trailing corner, made only while it shows:
    // avatars fill long lists, most without a badge.
    Loader {
        id: badge
        active: look.badge !== ""
        width: look.badgeDiameter
        height: look.badgeDiameter
        x: avatar.size - width + look.badgeDx
        y: avatar.size - height + look.badgeDy
        sourceComponent: Item {
            Loader {
                anchors.fill: parent
                active: look.badge === "break"
                sourceComponent: Rectangle {
                    radius: width / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: look.breakTop }
                        GradientStop { position: 1; color: look.breakBottom }
                    }
                    CoffeeCup {
                        anchors.centerIn: parent
                        scale: badge.width / 38
                    }
                }
            }
            Loader {
                anchors.fill: parent
                active: look.badge === "dayOff"
                sourceComponent: Rectangle {
                    radius: width / 2
                    color: look.dayOffDisc
                    Symbol {
                        anchors.centerIn: parent
                        name: "beach.umbrella.fill"
                        size: badge.width * 0.5
                        color: look.dayOffSymbol
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                visible: look.badge === "online"
                color: look.onlineDot
            }
            // The ring that cuts the badge into the circle.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: look.badgeRing
                border.color: look.ringColor
            }
        }
    }
}
