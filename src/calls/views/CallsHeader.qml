import QtQuick
import Dunmar.Kit

// The page's title and subtitle (alone only).
Column {
    id: header
    required property QtObject view // the page's CallsViewModel
    property CallsPalette colors: CallsPalette {}
    spacing: 4
    Text {
        objectName: "callsTitle"
        text: header.view.headerTitle
        textFormat: Text.PlainText
        font: Theme.font(26, Font.Medium)
        color: header.colors.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        text: header.view.headerSubtitle
        textFormat: Text.PlainText
        font: Theme.font(13)
        color: header.colors.muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
