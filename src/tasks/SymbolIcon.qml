import QtQuick
import Dunmar.Tasks

// A symbol by its name, drawn from the Material icons font.
Text {
    id: icon
    property string name
    property real size: 12
    readonly property var glyphs: ({
        "waveform": "graphic_eq", "bell": "notifications", "square.and.pencil": "edit_note",
        "checklist": "checklist", "person.crop.circle.badge.checkmark": "how_to_reg",
        "checkmark.circle": "check_circle_outline", "hammer": "construction", "hand.raised": "back_hand",
        "calendar.badge.clock": "pending_actions", "checkmark.circle.fill": "check_circle",
        "arrowshape.turn.up.left": "reply", "calendar": "calendar_today", "link": "link",
        "sparkle": "auto_awesome", "repeat": "repeat", "pin.fill": "push_pin", "sunrise": "wb_twilight",
        "sunset": "nights_stay", "archivebox": "inventory_2", "chevron.down": "expand_more"
    })
    text: glyphs[name] !== undefined ? glyphs[name] : "help_outline"
    font.family: "Material Icons"
    font.pointSize: size
    textFormat: Text.PlainText
}
