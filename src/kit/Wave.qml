import QtQuick
import Dunmar.Kit

// A row of bars that moves with the input level while active and rests as a
// low, still wave otherwise.
Row {
    id: wave
    property real level: 0 // the level meter's current level
    property int bars: 24
    property real barHeight: 28
    property real barWidth: 3
    property color color: Theme.accent
    property bool active: false
    property real t: KitClock.referenceSeconds()
    readonly property real barLevel: KitClock.waveLevel(active, level)
    height: barHeight
    Timer {
        interval: 33
        repeat: true
        running: wave.active && wave.visible
        onTriggered: wave.t = KitClock.referenceSeconds()
    }
    Repeater {
        model: Math.max(0, wave.bars)
        delegate: Rectangle {
            required property int index
            width: wave.barWidth
            height: KitClock.waveBar(index, wave.bars, wave.barLevel, wave.t) * wave.barHeight
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: wave.color
            opacity: 0.4 + 0.6 * wave.barLevel
        }
    }
}
