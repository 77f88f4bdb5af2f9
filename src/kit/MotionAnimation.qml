import QtQuick
import Dunmar.Kit

// A number animation along one of the kit's curves.
NumberAnimation {
    property var motion: Theme.quickEase
    duration: motion.duration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: motion.bezierCurve
}
