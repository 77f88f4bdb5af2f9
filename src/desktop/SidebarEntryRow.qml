import QtQuick
import Dunmar.Kit

// One entry of the desktop sidebar: symbol, title and, when there is one, the badge.
DeskButton {
    id: row
    required property var entry
    signal chosen(string key)
    readonly property bool lit: entry.highlighted
    objectName: "sidebarEntry_" + entry.key
    text: entry.title
    Accessible.checkable: true
    Accessible.checked: lit
    width: parent ? parent.width : 206
    height: 34
    leftPadding: 10
    rightPadding: 10

    background: Rectangle {
        radius: 9
        color: row.lit ? Theme.selectedFill : "transparent"
    }
    contentItem: Row {
        spacing: 10
        Symbol {
            width: 20
            height: parent.height
            name: row.entry.symbol
            size: 14
            color: row.lit ? Theme.brandEnd : Theme.mutedText
        }
        Text {
            width: parent.width - 30 - (badge.visible ? badge.width + 10 : 0)
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: row.entry.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: row.lit ? Font.Medium : Font.Normal
            color: row.lit ? Theme.knob : Theme.secondaryText
        }
        Rectangle {
            id: badge
            objectName: "badge"
            visible: row.entry.badge !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 2
            radius: height / 2
            color: row.entry.badgeRole === "alert" ? (Theme.plain ? Qt.rgba(217 / 255, 112 / 255, 95 / 255, 1) : Qt.rgba(217 / 255, 122 / 255, 108 / 255, 1))
                                                   : Theme.accent
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.entry.badge
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.family: Theme.monoFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.onAccent
            }
        }
    }
    onClicked: row.chosen(entry.key)
}
