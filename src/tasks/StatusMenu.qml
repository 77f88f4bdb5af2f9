import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The reply to the sender of a handed-over task.
Item {
    id: menu
    property var row: ({ links: [] })
    signal chosen(int status)

    implicitWidth: label.implicitWidth + 18
    implicitHeight: 26
    Accessible.name: qsTranslate("Dunmar", "Ответить отправителю")

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.controlSurface
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 4
        readonly property color tint: menu.row.statusAttention ? Theme.warningText : Theme.accentText
        Symbol { name: menu.row.statusSymbol; size: 14; color: label.tint; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: menu.row.statusLabel
            textFormat: Text.PlainText
            font: Theme.font(11.5)
            color: label.tint
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: choices.popup(menu, 0, menu.height + 4)
    }
    PopupMenu {
        id: choices
        // Working, help and postpone, in this order.
        PopupMenuItem { text: qsTranslate("Dunmar", "В работе"); symbol: "hammer"; onTriggered: menu.chosen(1) }
        PopupMenuItem { text: qsTranslate("Dunmar", "Нужна помощь"); symbol: "hand.raised"; onTriggered: menu.chosen(2) }
        PopupMenuItem { text: qsTranslate("Dunmar", "Прошу перенести срок"); symbol: "calendar.badge.clock"; onTriggered: menu.chosen(3) }
    }
}
