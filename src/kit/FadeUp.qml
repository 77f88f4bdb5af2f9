import QtQuick
import Dunmar.Kit

// Lets its content fade in while rising 8 points, after `delay` seconds,
// once per lifetime; right after a back swipe the content shows at once.
Item {
    id: fade
    property real delay: 0
    property bool shown: false
    default property alias content: inner.data
    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height
    Item {
        id: inner
        width: parent.width
        height: parent.height
        opacity: fade.shown ? 1 : 0
        y: fade.shown ? 0 : 8
    }
    SequentialAnimation {
        id: reveal
        PauseAnimation { duration: fade.delay * 1000 }
        ScriptAction { script: fade.shown = true }
    }
    Behavior on shown { enabled: false; NumberAnimation {} }
    states: State { name: "shown"; when: fade.shown }
    transitions: Transition {
        to: "shown"
        enabled: fade.animate
        MotionAnimation { target: inner; properties: "opacity,y"; motion: Curves.easeOut(0.35) }
    }
    property bool animate: true
    Component.onCompleted: {
        if (FadeUpQuiet.quiet()) { animate = false; shown = true }
        else reveal.start()
    }
}
