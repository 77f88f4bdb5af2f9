import QtQuick
import Dunmar.Kit

// The call history's colours, by the names its model gives ("ink", "alert",
// "accentDeep", …), in the mascot and the plain look.
QtObject {
    function rgb(r, g, b) { return Qt.rgba(r / 255, g / 255, b / 255, 1) }
    readonly property bool plain: Theme.plain
    readonly property color sheet: Theme.sheetBackground
    readonly property color card: plain ? rgb(20, 27, 42) : rgb(27, 29, 41)
    readonly property color ink: plain ? rgb(232, 236, 243) : rgb(233, 233, 237)
    readonly property color mono: plain ? rgb(205, 213, 227) : rgb(207, 211, 229)
    readonly property color muted: plain ? rgb(134, 145, 166) : rgb(147, 151, 171)
    readonly property color faint: plain ? rgb(103, 113, 135) : rgb(117, 121, 140)
    readonly property color dim: plain ? rgb(76, 85, 105) : rgb(89, 93, 108)
    readonly property color alert: plain ? rgb(232, 147, 131) : rgb(235, 164, 151)
    readonly property color danger: plain ? rgb(217, 112, 95) : rgb(217, 122, 108)
    readonly property color success: plain ? rgb(127, 199, 155) : rgb(143, 209, 164)
    readonly property color accent: plain ? rgb(136, 168, 236) : rgb(181, 171, 252)
    readonly property color accentDeep: plain ? rgb(48, 80, 143) : rgb(93, 82, 148)
    readonly property color track: plain ? rgb(35, 44, 61) : rgb(41, 43, 49)
    readonly property color chipFill: plain ? rgb(24, 36, 65) : rgb(43, 39, 65)
    readonly property color chipText: plain ? rgb(185, 204, 244) : rgb(210, 206, 253)
    readonly property color chipTextStrong: plain ? rgb(226, 233, 250) : rgb(232, 229, 255)
    readonly property color deepFill: plain ? rgb(5, 6, 8) : rgb(6, 7, 11)
    readonly property color callFill: success
    readonly property color onCall: plain ? rgb(8, 12, 21) : rgb(15, 16, 26)
    readonly property color hairline: "#FFFFFF" // drawn at 0.06

    // The colour of a member's name; the ink for a name it does not know.
    function of(name) {
        switch (name) {
        case "sheet": return sheet
        case "card": return card
        case "ink": return ink
        case "mono": return mono
        case "muted": return muted
        case "faint": return faint
        case "dim": return dim
        case "alert": return alert
        case "danger": return danger
        case "success": return success
        case "accent": return accent
        case "accentDeep": return accentDeep
        case "track": return track
        case "chipFill": return chipFill
        case "chipText": return chipText
        case "chipTextStrong": return chipTextStrong
        case "deepFill": return deepFill
        case "callFill": return callFill
        case "onCall": return onCall
        }
        return ink
    }
    function faded(c, opacity) { return Qt.rgba(c.r, c.g, c.b, opacity) }
}
