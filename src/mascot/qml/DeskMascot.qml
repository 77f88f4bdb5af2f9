import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// A mascot a page keeps in a corner, by role: "sidebar", "briefing",
// "assistant", or "messages" (behind its laptop). It acts on the shared
// stage, looks toward the pointer or lets its gaze wander, and wears its
// night props. The messages desk types, sulks when its laptop is closed on it
// and leaves for a while.
//   DeskMascot { role: "briefing"; size: 170; mood: "happy" }
Item {
    id: root
    property string role: "sidebar"
    property real size: 96
    property string mood: "idle"
    property bool absent: false
    property bool interactive: true
    // The figure's own object name (tests and the coffee walker find it by it).
    property string figureName: objectName + "Figure"
    readonly property alias model: decide
    readonly property alias figure: figure
    readonly property string shownMood: decide.shownMood
    implicitWidth: deskShown ? 1.5 * size : size
    implicitHeight: size
    readonly property bool deskShown: role === "messages"

    DeskMascotModel {
        id: decide
        role: root.role
        size: root.size
        mood: root.mood
        absent: root.absent
        view: root
    }
    DeskPalette { id: colours }
    onVisibleChanged: visible ? decide.start() : decide.stop()
    Component.onCompleted: if (visible) decide.start()
    Component.onDestruction: decide.stop()

    // The desk: the figure behind the laptop, at the bottom of a box 1.5·size wide.
    Item {
        id: box
        anchors.fill: parent

        Mascot {
            id: figure
            objectName: root.figureName
            visible: opacity > 0
            width: root.size; height: root.size
            size: root.size
            x: (box.width - width) / 2
            y: root.deskShown ? box.height - height : (box.height - height) / 2
            mood: decide.shownMood
            gaze: decide.gaze
            reduceMotion: decide.reduceMotion
            interactive: root.interactive && !root.deskShown
            nightNap: false
            ownNightProps: true
            Accessible.ignored: true
            Behavior on gaze { enabled: !root.deskShown; PropertyAnimation { duration: 180; easing.type: Easing.OutQuad } }

            // Desk only: the angry glow, the lean of a peek and of sleep, and the moves.
            opacity: root.deskShown && (decide.gone || decide.absent) ? 0 : 1
            Behavior on opacity {
                enabled: root.deskShown && !decide.snap
                NumberAnimation { duration: decide.gone || decide.absent ? 500 : 900; easing.type: decide.absent ? Easing.OutQuad : Easing.InQuad }
            }
            property real peekTilt: decide.peekTilt
            property real sleepTilt: decide.sleepTilt
            property real offsetX: root.deskShown ? decide.figureOffset.x : 0
            property real offsetY: root.deskShown ? decide.figureOffset.y : 0
            Behavior on peekTilt { enabled: !decide.snap; MotionAnimation { motion: Curves.spring(0.4, 0.65) } }
            Behavior on offsetX { enabled: !decide.snap; NumberAnimation { duration: 900; easing.type: Easing.InQuad } }
            Behavior on offsetY { enabled: !decide.snap; MotionAnimation { motion: Curves.spring(0.4, 0.65) } }
            transform: [
                Rotation { origin.x: figure.width / 2; origin.y: figure.height / 2; angle: figure.peekTilt },
                Rotation { origin.x: figure.width / 2; origin.y: figure.height; angle: figure.sleepTilt },
                Translate { x: decide.shakeX + figure.offsetX; y: figure.offsetY }
            ]

            Rectangle { // the angry glow behind the figure
                z: -1
                visible: root.deskShown && decide.angry
                anchors.centerIn: parent
                width: 0.8 * root.size + 20; height: width
                radius: width / 2
                color: colours.angryGlow
                opacity: 0.7 * 0.35
            }
            Brows {
                objectName: root.objectName + "Brows"
                visible: root.deskShown && decide.angry
                size: root.size
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -0.13 * root.size
            }
            Nightcap {
                visible: root.deskShown && decide.sleeping
                size: root.size
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.rightMargin: 0.12 * root.size
                anchors.topMargin: -0.12 * root.size
            }
            SleepZs {
                visible: root.deskShown && decide.deskLetters
                size: root.size
                phase: 0
                period: 2.4
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.leftMargin: -0.05 * root.size
                anchors.topMargin: -0.45 * root.size
            }
        }

        // The night props of the sidebar, briefing and assistant figures.
        TeddyBear {
            objectName: root.objectName + "Teddy"
            visible: decide.teddy
            size: 0.5 * root.size
            anchors.right: figure.right
            anchors.bottom: figure.bottom
            anchors.rightMargin: -0.2 * root.size
            anchors.bottomMargin: -0.08 * root.size
        }
        SleepZs {
            objectName: root.objectName + "Letters"
            visible: decide.sleepLetters
            size: decide.sleepLettersSize
            phase: 0
            period: 2.4
            anchors.right: figure.right
            anchors.top: figure.top
            anchors.rightMargin: root.role === "assistant" ? -0.1 * root.size : -0.02 * root.size
            anchors.topMargin: root.role === "assistant" ? -0.3 * root.size : 0.05 * root.size
        }

        Laptop {
            id: laptop
            objectName: root.objectName + "Laptop"
            visible: root.deskShown
            lidWidth: 0.62 * root.size
            closed: decide.closed
            sleeping: decide.sleeping
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            opacity: decide.gone ? 0 : 1
            Behavior on opacity { enabled: !decide.snap; NumberAnimation { duration: 1000; easing.type: Easing.InQuad } }
            transform: Translate {
                x: decide.gone ? 1.6 * root.size : 0
                Behavior on x { enabled: !decide.snap; NumberAnimation { duration: 1000; easing.type: decide.gone ? Easing.InQuad : Easing.OutBack } }
            }
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Не мешать?")
            Accessible.onPressAction: decide.tapLaptop()
            activeFocusOnTab: root.deskShown
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    decide.tapLaptop()
                    event.accepted = true
                }
            }
            MouseArea {
                id: lidArea
                anchors.fill: parent
                enabled: root.deskShown
                hoverEnabled: true
                onClicked: decide.tapLaptop()
            }
            HoverTip {
                visible: lidArea.containsMouse
                text: qsTranslate("Dunmar", "Не мешать?")
            }
        }
    }

    // The typing bubble over the desk's top-trailing corner. Hidden, it takes
    // its dots out of the frames; shown, they move only for the model's burst.
    Rectangle {
        id: typingBubble
        objectName: root.objectName + "Typing"
        visible: root.deskShown && decide.typing
        x: box.width - width + 10
        y: -6
        width: dots.implicitWidth + 14
        height: dots.implicitHeight + 10
        radius: height / 2
        color: colours.bubbleFill
        border.width: 1
        border.color: colours.bubbleBorder
        Row {
            id: dots
            anchors.centerIn: parent
            spacing: 3
            TypingDot { width: 4; height: 7; delay: 0; moving: decide.typingMoves }
            TypingDot { width: 4; height: 7; delay: 0.18; moving: decide.typingMoves }
            TypingDot { width: 4; height: 7; delay: 0.36; moving: decide.typingMoves }
        }
    }

    // The desk's speech bubble grows to the left and stops short of the window's edge.
    Rectangle {
        id: speech
        objectName: root.objectName + "Speech"
        // A spring rebounds past nothing by a few hundredths: hidden below 0.05, the
        // faded bubble does not flicker back.
        visible: root.deskShown && opacity > 0.05
        readonly property bool on: decide.line !== ""
        // Read again whenever the line or the desk's place changes.
        readonly property real trailingX: root.mapToItem(null, -0.75 * root.size + 0 * root.x * root.y, 0).x + 0 * decide.bubbleText.length
        width: decide.bubbleWidth(said.implicitWidth + 20, trailingX)
        height: said.implicitHeight + 12
        x: -width - 0.75 * root.size
        y: -0.25 * root.size
        radius: 11
        color: colours.bubbleFill
        border.width: 1
        border.color: decide.angry ? Qt.rgba(colours.angryGlow.r, colours.angryGlow.g, colours.angryGlow.b, 0.6) : colours.bubbleBorder
        transformOrigin: Item.Right
        opacity: on ? 1 : 0
        scale: on ? 1 : 0.6
        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.18, 0.55) } }
        Behavior on scale { MotionAnimation { motion: Curves.spring(0.18, 0.55) } }
        Accessible.role: Accessible.StaticText
        Accessible.name: decide.bubbleText
        Text {
            id: said
            objectName: root.objectName + "SpeechText"
            x: 10; y: 6
            width: speech.width - 20
            text: decide.bubbleText
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font: Theme.font(12.5, Font.DemiBold)
            color: decide.angry ? colours.angryText : colours.speechText
            Accessible.ignored: true
        }
    }
}
