import QtQuick
import Dunmar.Kit

// The desk colours the computer sheet uses, in the strict or the mascot look.
QtObject {
    readonly property bool strict: Theme.plain
    function rgb(r, g, b) { return Qt.rgba(r / 255, g / 255, b / 255, 1) }
    readonly property color surface: strict ? rgb(14, 20, 33) : rgb(22, 24, 38)
    readonly property color card: strict ? rgb(20, 27, 42) : rgb(27, 29, 41)
    readonly property color code: strict ? rgb(11, 16, 27) : rgb(18, 19, 27)
    readonly property color well: strict ? rgb(24, 36, 65) : rgb(43, 39, 65)
    readonly property color primary: strict ? rgb(232, 236, 243) : rgb(233, 233, 237)
    readonly property color secondary: strict ? rgb(170, 180, 198) : rgb(178, 182, 202)
    readonly property color muted: strict ? rgb(134, 145, 166) : rgb(147, 151, 171)
    readonly property color caption: strict ? rgb(103, 113, 135) : rgb(117, 121, 140)
    readonly property color accent: strict ? rgb(136, 168, 236) : rgb(181, 171, 252)
    readonly property color lightAccent: strict ? rgb(185, 204, 244) : rgb(210, 206, 253)
    readonly property color action: strict ? rgb(92, 134, 216) : rgb(145, 132, 217)
    readonly property color badge: strict ? rgb(67, 109, 192) : rgb(121, 108, 191)
    readonly property color onAction: strict ? rgb(255, 255, 255) : rgb(22, 24, 38)
    readonly property color success: strict ? rgb(127, 199, 155) : rgb(143, 209, 164)
    readonly property color warning: strict ? rgb(227, 174, 114) : rgb(242, 184, 128)
    readonly property color alert: strict ? rgb(217, 112, 95) : rgb(217, 122, 108)
    readonly property color softAlert: strict ? rgb(232, 147, 131) : rgb(235, 164, 151)
}
