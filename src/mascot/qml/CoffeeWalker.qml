import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The coffee visit laid over the whole screen: the mascot walks from the
// sidebar to the messages pane's mascot with its cups, hands one over and
// the two leave together. It takes no touches.
Item {
    id: layer
    property QtObject app
    // The shared life unless a host gives another.
    property alias life: decide.life
    readonly property alias model: decide
    objectName: "coffeeWalker"
    anchors.fill: parent

    CoffeeWalkerModel { id: decide; area: layer }

    Item {
        id: group
        objectName: "coffeeWalkerGroup"
        visible: decide.shown
        width: figures.width
        height: figures.height
        x: decide.centerX - width / 2
        y: decide.centerY - height / 2

        Row {
            id: figures
            spacing: 6
            rotation: decide.tilt
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 70; height: 56
                Mascot {
                    objectName: "coffeeWalkerMascot"
                    anchors.centerIn: parent
                    width: 70; height: 70
                    size: 70
                    mood: decide.walkerMood
                    interactive: false
                }
            }
            Item {
                objectName: "coffeeWalkerPartner"
                anchors.verticalCenter: parent.verticalCenter
                visible: opacity > 0.05 // the spring's small rebound past nothing stays hidden
                opacity: decide.partnerShown ? 1 : 0
                width: decide.partnerShown ? 64 : 0
                height: 52
                Behavior on opacity { MotionAnimation { motion: Curves.spring(0.5, 0.75) } }
                Mascot {
                    anchors.centerIn: parent
                    width: 64; height: 64
                    size: 64
                    mood: "happy"
                    interactive: false
                }
                CoffeeCup {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -8
                    scale: 0.8
                }
            }
        }
        // The cups stay level while the figures sway.
        Row {
            objectName: "coffeeWalkerCups"
            x: 4
            y: parent.height - height + 8
            spacing: 40
            CoffeeCup { scale: 0.85 }
            CoffeeCup { objectName: "coffeeWalkerSecondCup"; visible: decide.secondCup; scale: 0.85 }
        }
    }
}
