import QtQuick
import Dunmar.Kit

// The colour roles of the model views, in the business and the mascot look.
QtObject {
    function rgb(r, g, b) { return Qt.rgba(r / 255, g / 255, b / 255, 1) }
    readonly property bool business: Theme.plain
    readonly property color card: business ? rgb(20, 27, 42) : rgb(27, 29, 41)
    readonly property color text: business ? rgb(232, 236, 243) : rgb(233, 233, 237)
    readonly property color textBody: business ? rgb(170, 180, 198) : rgb(178, 182, 202)
    readonly property color textSecondary: business ? rgb(134, 145, 166) : rgb(147, 151, 171)
    readonly property color textMuted: business ? rgb(103, 113, 135) : rgb(117, 121, 140)
    readonly property color accent: business ? rgb(136, 168, 236) : rgb(181, 171, 252)
    readonly property color accentFill: business ? rgb(92, 134, 216) : rgb(145, 132, 217)
    readonly property color accentDeep: business ? rgb(48, 80, 143) : rgb(93, 82, 148)
    readonly property color accentLight: business ? rgb(185, 204, 244) : rgb(210, 206, 253)
    readonly property color hairline: business ? rgb(35, 44, 61) : rgb(41, 43, 49)
    readonly property color border: business ? rgb(52, 64, 90) : rgb(63, 66, 77)
    readonly property color onAccent: Theme.onAccent
    readonly property color success: business ? rgb(127, 199, 155) : rgb(143, 209, 164)
    readonly property color warning: business ? rgb(227, 174, 114) : rgb(242, 184, 128)
    readonly property color danger: business ? rgb(232, 147, 131) : rgb(235, 164, 151)
}
