import QtQuick
import Dunmar.Kit

// An integer that, when it changes, counts through to its new value along the
// kit's quick ease. The first value shows at once, and every value does with
// reduced motion. Read aloud it is always the value itself.
Text {
    id: roll
    property int value: 0
    // The number on screen while it counts.
    property real shown: value
    property bool made: false
    text: String(Math.round(shown))
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: String(value)

    Behavior on shown {
        enabled: roll.made && !ViewEnvironment.reduceMotion
        MotionAnimation {}
    }
    Component.onCompleted: made = true
}
