import QtQuick
import Dunmar.Kit

// A small labelled badge for a task priority: "urgent", "important" or "later".
Rectangle {
    id: badge
    property string priority: "later"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: priority === "urgent" ? Theme.urgentFill : priority === "important" ? "transparent" : Theme.line
    border.width: priority === "important" ? 1 : 0
    border.color: Theme.brandStart
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.priority === "urgent" ? qsTranslate("Dunmar", "Срочно")
            : badge.priority === "important" ? qsTranslate("Dunmar", "Важно") : qsTranslate("Dunmar", "Потом")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: badge.priority === "urgent" ? Theme.primaryText
             : badge.priority === "important" ? Theme.accentText : Theme.secondaryText
    }
}
