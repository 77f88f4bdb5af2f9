import QtQuick
import Dunmar.Kit

// The colours of the assignment views in both looks.
QtObject {
    readonly property bool plain: Theme.plain
    readonly property color card: plain ? "#141B2A" : "#1B1D29"
    readonly property color primaryText: plain ? "#E8ECF3" : "#E9E9ED"
    readonly property color secondaryText: plain ? "#8691A6" : "#9397AB"
    readonly property color tertiaryText: plain ? "#677187" : "#75798C"
    readonly property color lightAccent: plain ? "#88A8EC" : "#B5ABFC"
    readonly property color accent: plain ? "#5C86D8" : "#9184D9"
    readonly property color paleAccent: plain ? "#B9CCF4" : "#D2CEFD"
    readonly property color accentTint: plain ? "#182441" : "#2B2741"
    readonly property color onAccent: Theme.onAccent
    readonly property color quietMark: plain ? "#4C5569" : "#595D6C"
    readonly property color overdueMark: plain ? "#D9705F" : "#D97A6C"
    readonly property color overdueText: plain ? "#E89383" : "#EBA497"
    readonly property color attention: plain ? "#E3AE72" : "#F2B880"
    readonly property color divider: plain ? "#DCE6FB" : "#E9E9ED"
    readonly property color borderIdle: plain ? "#232C3D" : "#292B31"
    readonly property color borderReady: plain ? "#30508F" : "#5D5294"
    // The assignment sheet.
    readonly property color sheetBackground: plain ? Qt.rgba(14 / 255, 20 / 255, 33 / 255, 1) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
    readonly property color caption: plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
    readonly property color sheetAccent: plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
    readonly property color fieldFill: plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
    readonly property color fieldBorder: plain ? Qt.rgba(35 / 255, 44 / 255, 61 / 255, 1) : Qt.rgba(41 / 255, 43 / 255, 49 / 255, 1)
    readonly property color fieldBorderFocused: plain ? Qt.rgba(48 / 255, 80 / 255, 143 / 255, 1) : Qt.rgba(93 / 255, 82 / 255, 148 / 255, 1)
    readonly property color workNote: plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)
    readonly property color fillAccent: plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
    readonly property color darkAccent: plain ? Qt.rgba(48 / 255, 80 / 255, 143 / 255, 1) : Qt.rgba(93 / 255, 82 / 255, 148 / 255, 1)
    readonly property color textOnAccent: plain ? "#FFFFFF" : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
    readonly property color quietFill: plain ? Qt.rgba(35 / 255, 44 / 255, 61 / 255, 1) : Qt.rgba(41 / 255, 43 / 255, 49 / 255, 1)
    readonly property color statusHighlight: plain ? Qt.rgba(185 / 255, 204 / 255, 244 / 255, 1) : Qt.rgba(210 / 255, 206 / 255, 253 / 255, 1)
    readonly property color warningText: plain ? Qt.rgba(232 / 255, 147 / 255, 131 / 255, 1) : Qt.rgba(235 / 255, 164 / 255, 151 / 255, 1)
    readonly property color warning: plain ? Qt.rgba(217 / 255, 112 / 255, 95 / 255, 1) : Qt.rgba(217 / 255, 122 / 255, 108 / 255, 1)
    readonly property color avatarCircle: plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
    // The boards.
    readonly property color green: plain ? Qt.rgba(127 / 255, 199 / 255, 155 / 255, 1) : Qt.rgba(143 / 255, 209 / 255, 164 / 255, 1)
    readonly property color innerSurface: plain ? Qt.rgba(11 / 255, 16 / 255, 27 / 255, 1) : Qt.rgba(18 / 255, 19 / 255, 27 / 255, 1)
    // A tone the models name ("green", "coral", …).
    function tone(name) {
        switch (name) {
        case "green": return green
        case "coral": return warningText
        case "lavender": return statusHighlight
        case "amber": return workNote
        case "secondary": return secondaryText
        case "accent": return sheetAccent
        default: return tertiaryText
        }
    }
}
