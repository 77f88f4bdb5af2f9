import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger.Media

// A circle in its bubble: the poster, or the video while it plays through
// the one player, the progress ring, the time and the play symbol. A click
// (or Return, Space) plays or pauses it. What it decides lives in
// ChatCircleBubble.
Column {
    id: message
    property alias attachment: bubble.attachment
    property alias cloud: bubble.cloud
    property alias playbackItem: bubble.playbackItem
    property alias file: bubble.file
    property bool mine: false
    readonly property alias circle: bubble
    // Its transcript grew: the room keeps the bubble in view.
    signal revealWanted()
    spacing: 8

    ChatCircleBubble { id: bubble }
    Component.onCompleted: bubble.appear()
    Component.onDestruction: bubble.disappear()

    // Polled while this circle is current: the ring and the time follow it.
    Timer {
        id: tick
        interval: 33
        repeat: true
        running: bubble.playing
        property int beat: 0
        onTriggered: beat++
    }

    FlatButton {
        id: circle
        objectName: "circlePlay"
        width: bubble.side
        height: bubble.side
        Behavior on width { MotionAnimation {} }
        Behavior on height { MotionAnimation {} }
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: bubble.playing ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Смотреть кружок")
        Accessible.onPressAction: bubble.toggle()
        onClicked: bubble.toggle()
        Keys.onReturnPressed: bubble.toggle()
        Keys.onSpacePressed: bubble.toggle()
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.plain ? "#0b101b" : "#12131b"
            }
            ChatCircleFrame {
                id: frame
                objectName: "circleFrame"
                anchors.fill: parent
                bubble: bubble
            }
            Spinner {
                anchors.centerIn: parent
                visible: !frame.hasPicture && !bubble.current && !bubble.loading
            }
            // The centre: loading, or the play symbol while it does not play.
            Rectangle {
                anchors.centerIn: parent
                width: 44; height: 44; radius: 22
                color: Qt.rgba(0, 0, 0, 0.45)
                visible: bubble.loading || (!bubble.playing && bubble.canPlay)
                Spinner { anchors.centerIn: parent; size: 18; visible: bubble.loading }
                Symbol {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 1
                    visible: !bubble.loading
                    name: "play.fill"
                    size: 18
                    bold: true
                    color: "white"
                }
            }
            // The progress ring, from the top, while current.
            Shape {
                id: ring
                objectName: "circleRing"
                anchors.fill: parent
                anchors.margins: 3
                visible: bubble.current
                readonly property real progress: tick.beat >= 0 && bubble.current ? bubble.progress() : 0
                ShapePath {
                    strokeColor: Qt.rgba(1, 1, 1, 0.85)
                    strokeWidth: 3.5
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: ring.width / 2; centerY: ring.height / 2
                        radiusX: ring.width / 2 - 1.75; radiusY: ring.height / 2 - 1.75
                        startAngle: -90
                        sweepAngle: 360 * ring.progress
                    }
                }
            }
            // The border, and the keyboard's place.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: circle.activeFocus ? 3 : 2
                border.color: circle.activeFocus ? Theme.accentText
                            : message.mine ? (Theme.plain ? Qt.rgba(1, 1, 1, 0.4) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 0.4))
                            : (Theme.plain ? "#232c3d" : "#292b31")
            }
            Rectangle {
                anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
                width: time.implicitWidth + 12
                height: time.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.5)
                Text {
                    id: time
                    objectName: "circleTime"
                    anchors.centerIn: parent
                    text: tick.beat >= 0 && bubble.current !== undefined ? bubble.timeText() : ""
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pointSize: 10.5
                    color: "white"
                }
            }
        }
    }

    // The tabs of its transcript and digest, standing alone under it.
    ChatTranscript {
        width: bubble.side
        attachment: message.attachment
        cloud: message.cloud
        look: "bare"
        trailing: message.mine
        onRevealWanted: message.revealWanted()
    }
}
