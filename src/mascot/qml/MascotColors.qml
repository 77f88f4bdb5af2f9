pragma Singleton
import QtQuick
import Dunmar.Kit

// The kit's colour roles under the names the mascot pages use.
QtObject {
    readonly property color page: Theme.sheetBackground
    readonly property color card: Theme.controlSurface
    readonly property color text: Theme.knob
    readonly property color textSecondary: Theme.mutedText
    readonly property color textMuted: Theme.dimText
    readonly property color accent: Theme.brandEnd
    readonly property color accentFill: Theme.accent
    readonly property color onAccent: Theme.plain ? "#ffffff" : Theme.sheetBackground
    readonly property color hairline: Theme.line
    readonly property color border: Theme.border
    readonly property color selectedFill: Theme.selectedFill
    readonly property color selectedText: Theme.primaryText
}
