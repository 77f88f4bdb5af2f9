import QtQuick
import QtQuick.Shapes
import QtMultimedia
import Dunmar.Kit
import Dunmar.Messenger.Media

// The full-screen layer over the room while a circle records: a dim
// backdrop, the round live picture with its ring, the flip button and the
// hint. While paused the kept takes loop muted in the circle. A tap outside
// the circle (or Escape) cancels when `tapToCancel`. What it shows is
// decided by CircleOverlayLook and CircleTakeLoop.
FocusScope {
    id: overlay
    // The room's CircleRecorder.
    property QtObject recorder: null
    property bool tapToCancel: false
    // The room clears it to let the overlay leave (scale and opacity, 0.25 s).
    property bool shown: true
    signal cancelled()

    readonly property bool paused: recorder ? recorder.paused : false
    readonly property bool recording: recorder ? recorder.recording : false
    readonly property bool cameraLive: recorder ? recorder.cameraLive : false
    readonly property bool flipping: recorder ? recorder.flipping : false
    readonly property bool canFlip: recorder ? recorder.canFlip : false
    // The recorded seconds, read again at most 30 times a second while the
    // recording runs, and once at every change of its state.
    property real seconds: 0

    function cancel() {
        if (overlay.tapToCancel)
            overlay.cancelled()
    }
    function readSeconds() {
        overlay.seconds = overlay.recorder ? overlay.recorder.recordedSeconds() : 0
    }
    function refreshLoop() {
        if (!overlay.recorder)
            return
        takeLoop.refresh(overlay.recorder.paused, overlay.recorder.previewFiles())
        if (!takeLoop.source.toString().length)
            player.stop()
    }

    // Entering and leaving: from 0.96 about the centre, with opacity.
    property bool entered: false
    readonly property bool up: entered && shown
    opacity: up ? 1 : 0
    scale: up ? 1 : 0.96
    visible: opacity > 0
    Behavior on opacity { MotionAnimation {} }
    Behavior on scale { MotionAnimation {} }
    Component.onCompleted: {
        entered = true
        readSeconds()
    }
    Component.onDestruction: {
        player.stop()
        takeLoop.stop()
    }

    focus: true
    Keys.onEscapePressed: (event) => {
        event.accepted = overlay.tapToCancel
        overlay.cancel()
    }

    CircleOverlayLook {
        id: look
        areaWidth: overlay.width
        areaHeight: overlay.height
        tapToCancel: overlay.tapToCancel
        plain: Theme.plain
        paused: overlay.paused
    }
    CircleTakeLoop { id: takeLoop }

    MediaPlayer {
        id: player
        audioOutput: AudioOutput { muted: true }
        source: takeLoop.source
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.LoadedMedia) {
                if (takeLoop.ready(overlay.paused))
                    player.play()
            } else if (mediaStatus === MediaPlayer.EndOfMedia) {
                if (takeLoop.ended()) {
                    player.position = 0
                    player.play()
                }
            }
        }
    }

    property bool wasPaused: false
    Connections {
        target: overlay.recorder
        function onStateChanged() {
            overlay.readSeconds()
            if (overlay.recorder.paused !== overlay.wasPaused) {
                overlay.wasPaused = overlay.recorder.paused
                overlay.refreshLoop()
            }
        }
        function onTakesChanged() { overlay.refreshLoop() }
    }
    onRecorderChanged: wasPaused = recorder ? recorder.paused : false

    Timer {
        interval: 34
        repeat: true
        running: overlay.visible && overlay.recording && !overlay.paused
        onTriggered: overlay.readSeconds()
    }

    // The backdrop: its tap cancels.
    Rectangle {
        objectName: "circleBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        MouseArea {
            anchors.fill: parent
            onClicked: overlay.cancel()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        Item {
            id: circle
            objectName: "circle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: look.diameter
            height: look.diameter

            // The shadow: discs widening to 24 points, offset 8 down, drawn
            // once into a layer of their own.
            Item {
                anchors.fill: parent
                anchors.margins: -24
                layer.enabled: true
                Repeater {
                    model: 6
                    Rectangle {
                        required property int index
                        readonly property real spread: 24 * (index + 1) / 6
                        x: 24 - spread / 2
                        y: 24 + 8 - spread / 2
                        width: circle.width + spread
                        height: width
                        radius: width / 2
                        color: "transparent"
                        border.width: spread / 2
                        border.color: Qt.rgba(look.shadowColor.r, look.shadowColor.g, look.shadowColor.b,
                                              look.shadowColor.a / 6)
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: look.circleFill
            }
            CircleCameraPreview {
                objectName: "circleLive"
                anchors.fill: parent
                camera: overlay.recorder ? overlay.recorder.camera : null
                mirrored: overlay.recorder ? overlay.recorder.mirrored : true
                round: true
                opacity: overlay.cameraLive && !(overlay.paused && takeLoop.showing)
                         ? (overlay.flipping ? 0.55 : 1) : 0
                zoom: overlay.flipping ? 1.06 : 1
                Behavior on opacity {
                    NumberAnimation { duration: overlay.flipping ? 220 : 300; easing.type: overlay.flipping ? Easing.InOutQuad : Easing.OutQuad }
                }
                Behavior on zoom { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
            }
            CircleTakeView {
                objectName: "circleLoop"
                anchors.fill: parent
                round: true
                player: player
                visible: overlay.paused && takeLoop.showing
            }
            Spinner {
                objectName: "circleSpinner"
                anchors.centerIn: parent
                size: 28
                color: "white"
                trackColor: Qt.rgba(1, 1, 1, 0.25)
                opacity: overlay.cameraLive ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
            }
            // The track ring and the progress ring, from the top, clockwise.
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: look.trackColor
                    strokeWidth: 5
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: circle.width / 2; centerY: circle.height / 2
                        radiusX: circle.width / 2 - 2.5; radiusY: circle.height / 2 - 2.5
                        startAngle: 0; sweepAngle: 360
                    }
                }
            }
            Shape {
                id: ring
                objectName: "circleRing"
                anchors.fill: parent
                readonly property real progress: look.progress(overlay.seconds)
                visible: overlay.recording && progress > 0
                ShapePath {
                    strokeColor: look.ringColor
                    strokeWidth: 5
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: circle.width / 2; centerY: circle.height / 2
                        radiusX: circle.width / 2 - 2.5; radiusY: circle.height / 2 - 2.5
                        startAngle: -90
                        sweepAngle: 360 * ring.progress
                    }
                }
            }
            Rectangle {
                objectName: "circlePauseBadge"
                visible: overlay.paused
                anchors.horizontalCenter: parent.horizontalCenter
                y: 18
                width: 30; height: 30; radius: 15
                color: look.badgeColor
                Symbol {
                    anchors.centerIn: parent
                    name: "pause.fill"
                    size: 13
                    bold: true
                    color: "white"
                }
            }
            // Taps on the circle stay here: they never cancel.
            MouseArea {
                anchors.fill: parent
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        const r = circle.width / 2
                        const dx = point.x - r
                        const dy = point.y - r
                        return dx * dx + dy * dy <= r * r
                    }
                }
            }
        }

        // The control row keeps its 48 points with no button in it.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            // A tap on the button never cancels, even while it is disabled.
            MouseArea {
                anchors.fill: parent
                visible: overlay.canFlip
            }
            FlatButton {
                id: flip
                objectName: "circleFlip"
                anchors.fill: parent
                visible: overlay.canFlip
                enabled: !overlay.flipping
                focus: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Перевернуть камеру")
                Accessible.onPressAction: if (flip.enabled) overlay.recorder.flip()
                onClicked: overlay.recorder.flip()
                Keys.onReturnPressed: if (flip.enabled) overlay.recorder.flip()
                Keys.onSpacePressed: if (flip.enabled) overlay.recorder.flip()
                contentItem: Rectangle {
                    radius: 24
                    color: look.flipColor
                    border.width: flip.activeFocus ? 2 : 0
                    border.color: Theme.accentText
                    Symbol {
                        anchors.centerIn: parent
                        name: "arrow.triangle.2.circlepath.camera.fill"
                        size: 18
                        bold: true
                        color: "white"
                    }
                }
            }
        }

        // Takes no taps: they reach the backdrop.
        Text {
            objectName: "circleHint"
            anchors.horizontalCenter: parent.horizontalCenter
            text: look.hint
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font: Theme.font(12.5)
            color: look.hintColor
        }
    }
}
