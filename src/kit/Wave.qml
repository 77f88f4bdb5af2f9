import QtQuick
import Dunmar.Kit

// A row of bars that moves with the input level while active and rests as a
// low, still wave otherwise. The bars are one painted item, as wide as they
// are, stepping on the views' beat.
Item {
    id: wave
    property alias level: row.level // the level meter's current level
    property alias bars: row.bars
    property alias barHeight: row.barHeight
    property alias barWidth: row.barWidth
    property alias spacing: row.spacing
    property alias color: row.color
    property alias active: row.active
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    height: row.implicitHeight
    WaveBars {
        id: row
        width: implicitWidth
        height: implicitHeight
        color: Theme.accent
    }
}
