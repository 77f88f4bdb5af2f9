import QtQuick
import Dunmar.Kit

// A colour animation along one of the kit's curves.
ColorAnimation {
    property var motion: Theme.quickEase
    duration: motion.duration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: motion.bezierCurve
}
