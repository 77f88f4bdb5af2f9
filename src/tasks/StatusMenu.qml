import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The reply to the sender of a handed-over task: opened by a tap, or by
// Space or Return once Tab gave it the keyboard.
Item {
    id: menu
    property var row: ({ links: [] })
    signal chosen(int status)

    function open() { choices.popup(menu, 0, menu.height + 4) }

    implicitWidth: label.implicitWidth + 18
    implicitHeight: 26
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTranslate("Dunmar", "Ответить отправителю")
    Accessible.onPressAction: menu.open()
    Keys.onSpacePressed: menu.open()
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.controlSurface
        border.width: menu.activeFocus ? 1.5 : 0
        border.color: Theme.accent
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
        onClicked: menu.open()
    }
    PopupMenu {
        id: choices
        // Working, help and postpone, in this order.
        PopupMenuItem { text: qsTranslate("Dunmar", "В работе"); symbol: "hammer"; onTriggered: menu.chosen(1) }
        PopupMenuItem { text: qsTranslate("Dunmar", "Нужна помощь"); symbol: "hand.raised"; onTriggered: menu.chosen(2) }
        PopupMenuItem { text: qsTranslate("Dunmar", "Прошу перенести срок"); symbol: "calendar.badge.clock"; onTriggered: menu.chosen(3) }
    }
}
