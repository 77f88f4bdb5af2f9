import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The mascot's corner of the desktop sidebar: the speech bubble over the
// figure, with its nightcap, sleep marks, cups and visitor, or the away
// plate while it is away. A tap pokes the mascot.
//   SidebarMascot { size: 96; voiceBusy: app.voice ? app.voice.busy : false }
Item {
    id: corner
    property real size: 96
    property alias voiceBusy: decide.voiceBusy
    // The shared life unless a host gives another.
    property alias life: decide.life
    readonly property alias model: decide
    implicitWidth: 206
    implicitHeight: 70 + 8 + 0.73 * size

    SidebarMascotModel { id: decide; figure: figure }
    Component.onCompleted: decide.appeared()

    Item { // the bubble area
        id: bubbleArea
        width: parent.width
        height: 70
        LifeBubble {
            id: bubble
            objectName: "lifeBubble"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            text: decide.bubbleText
            choices: decide.choices
            visible: opacity > 0
            opacity: decide.lineShown ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.2) } }
            onChosen: id => decide.choose(id)
        }
    }

    Item { // the figure area
        y: 70 + 8
        width: parent.width
        height: 0.73 * corner.size

        AwayPlate {
            objectName: "awayPlate"
            anchors.centerIn: parent
            reason: decide.plateReason
            until: decide.plateUntil
            visible: opacity > 0
            opacity: decide.away ? 1 : 0
            scale: decide.away ? 1 : 0.9
            Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.2) } }
            Behavior on scale { MotionAnimation { motion: Curves.easeOut(0.2) } }
        }

        Row {
            id: figureRow
            anchors.centerIn: parent
            spacing: 4
            visible: !decide.away
            // Stepping out fades with the slide; the walker takes over at once.
            opacity: decide.figureOut ? 0 : 1
            transform: Translate {
                x: decide.figureOut ? 280 : 0
                Behavior on x { MotionAnimation { motion: Curves.easeOut(0.7) } }
            }
            Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.7) } }

            Item { // the visitor
                objectName: "sidebarVisitor"
                visible: opacity > 0.05 // the spring's small rebound past nothing stays hidden
                opacity: decide.visitorShown ? 1 : 0
                Behavior on opacity { MotionAnimation { motion: Curves.spring(0.6, 0.8) } }
                // It comes in from the trailing side and goes back there.
                transform: Translate {
                    x: decide.visitorShown ? 0 : 0.6 * corner.size
                    Behavior on x { MotionAnimation { motion: Curves.spring(0.6, 0.8) } }
                }
                anchors.verticalCenter: parent.verticalCenter
                width: 0.6 * corner.size
                height: 0.5 * corner.size
                Mascot {
                    anchors.centerIn: parent
                    width: parent.width; height: parent.width
                    size: 0.6 * corner.size
                    mood: "happy"
                    interactive: false
                }
                CoffeeCup {
                    objectName: "visitorCup"
                    visible: decide.visitorCup
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: -6
                }
            }

            Item {
                width: corner.size
                height: 0.73 * corner.size
                opacity: decide.walkerHasIt ? 0 : 1
                DeskMascot {
                    id: figure
                    objectName: "sidebarMascot"
                    anchors.centerIn: parent
                    width: corner.size; height: corner.size
                    role: "sidebar"
                    size: corner.size
                    mood: decide.figureMood
                    // A tap is the life's poke, which brings its own reaction.
                    interactive: false
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: decide.poke()
                    }
                }
                Nightcap {
                    objectName: "sidebarNightcap"
                    visible: decide.nightcapShown
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: 0.12 * corner.size
                    anchors.topMargin: -0.12 * corner.size
                    size: corner.size
                }
                SleepZs {
                    objectName: "sidebarZs"
                    visible: decide.sleepyNow
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: -0.05 * corner.size
                    anchors.topMargin: -0.3 * corner.size
                    size: corner.size
                    phase: 0
                    period: 2.4
                }
                Row { // the cups at its hands
                    objectName: "sidebarCups"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -8
                    spacing: 0.6 * corner.size
                    visible: scale > 0.001
                    scale: decide.cupsShown ? 1 : 0.00001
                    Behavior on scale { MotionAnimation { motion: Curves.spring(0.5, 0.8) } }
                    CoffeeCup { objectName: "sidebarCup" }
                    CoffeeCup { objectName: "sidebarSecondCup"; visible: decide.secondCup }
                    Item { visible: !decide.secondCup; width: 16; height: 22 }
                }
            }
        }
    }
}
