import QtQuick
import Dunmar.Kit

// A button whose label shrinks while held and springs back on release.
FlatButton {
    id: control
    property real scale_: 0.96
    property real labelScale: down ? scale_ : 1
    Behavior on labelScale {
        MotionAnimation { motion: Curves.spring(0.25, 0.6) }
    }
    Binding {
        target: control.contentItem
        property: "scale"
        value: control.labelScale
        when: control.contentItem !== null
    }
}
