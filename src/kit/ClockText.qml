import QtQuick
import Dunmar.Kit

// A clock that counts up once a second from `start`, or shows a frozen value while paused.
Text {
    id: clock
    property date start: new Date()
    property bool paused: false
    property real pausedElapsed: 0
    textFormat: Text.PlainText
    property int tick: 0
    text: tick >= 0 ? KitClock.clockText(start, paused, pausedElapsed) : ""
    Timer {
        interval: 1000
        repeat: true
        running: clock.visible
        onTriggered: clock.tick++
    }
}
