import QtQuick
import Dunmar.Kit

// A stand-in tab view for the root view's tests.
Column {
    objectName: "testTab"
    required property QtObject app // handed by the host
    spacing: 12
    SectionLabel { label: "сегодня" }
    Row {
        spacing: 8
        Chip { label: "Все"; on: true }
        Chip { label: "Срочные"; hasDot: true; dot: Theme.palette(4) }
        Chip { label: "С иконкой"; symbol: "star.fill" }
    }
    Row {
        spacing: 10
        CheckCircle { done: true }
        CheckCircle { done: false }
        PriorityBadge { priority: "urgent" }
        PriorityBadge { priority: "important" }
        PriorityBadge { priority: "later" }
        StatChip { text: "12 мин"; size: 11.5 }
        OSwitch { isOn: true }
        OSwitch { isOn: false }
    }
    // Counts the clicks that reach the tab.
    MouseArea {
        objectName: "testTabTarget"
        property int taps: 0
        width: 240
        height: 60
        onClicked: taps += 1
    }
}
