import QtQuick
import QtQuick.Controls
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
        readonly property color tint: menu.row.statusAttention ? Theme.urgentFill : Theme.accentText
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
        onClicked: choices.open()
    }
    Menu {
        id: choices
        // Working, help and postpone, in this order.
        MenuItem { text: qsTranslate("Dunmar", "В работе"); onTriggered: menu.chosen(1) }
        MenuItem { text: qsTranslate("Dunmar", "Нужна помощь"); onTriggered: menu.chosen(2) }
        MenuItem { text: qsTranslate("Dunmar", "Прошу перенести срок"); onTriggered: menu.chosen(3) }
    }
}
