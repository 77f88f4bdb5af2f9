import QtQuick
import Dunmar.Kit

// A call party's round avatar: the initial on a gradient disc, and while the
// call rings two rings that widen and fade, the second 0.6 s after the first.
Item {
    id: avatar
    property string initial
    property real size: 150
    property bool ringing: false
    // Seconds since the rings began, on the kit's beat, only while shown and ringing.
    property real elapsed: 0
    readonly property bool pulsing: ringing && visible && !ViewEnvironment.reduceMotion
    width: size; height: size
    onPulsingChanged: if (!pulsing) elapsed = 0

    FrameBeat {
        id: beat
        property real started: 0
        running: avatar.pulsing
        onRunningChanged: if (running) started = Date.now()
        onBeat: avatar.elapsed = (Date.now() - started) / 1000
    }

    Repeater {
        model: avatar.ringing ? 2 : 0
        Rectangle {
            required property int index
            // Each ring widens over 1.8 s and starts again; the second 0.6 s later.
            readonly property real run: avatar.elapsed - 0.6 * index
            readonly property real t: !avatar.pulsing || run < 0 ? -1 : (run % 1.8) / 1.8
            readonly property real eased: t < 0 ? 0 : 1 - (1 - t) * (1 - t)
            anchors.centerIn: parent
            width: avatar.size; height: avatar.size; radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Theme.plain ? Qt.rgba(0x88 / 255, 0xA8 / 255, 0xEC / 255, 0.35)
                                      : Qt.rgba(0xB5 / 255, 0xAB / 255, 0xFC / 255, 0.35)
            scale: 1 + (0.45 + 0.2 * index) * eased
            opacity: t < 0 ? 0.9 : 0.9 * (1 - eased)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.plain ? "#22325A" : "#423A6A" }
            GradientStop { position: 1; color: Theme.plain ? "#182441" : "#2B2741" }
        }
    }
    Text {
        anchors.centerIn: parent
        text: avatar.initial
        textFormat: Text.PlainText
        font: Theme.font(avatar.size * 0.38, Font.DemiBold)
        color: Theme.plain ? "#B9CCF4" : "#D2CEFD"
    }
}
