import QtQuick
import Dunmar.Kit
import Dunmar.Tasks
import Dunmar.Mascot

// In place of the list when there are no tasks.
Rectangle {
    id: card
    property string icon
    property string title
    property string text

    EmptyCardModel { id: decide }

    implicitHeight: content.implicitHeight + 52
    radius: 20
    color: Theme.deepSurface

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 44
        spacing: 10

        Mascot {
            // The sleeping mascot, unless mascots are switched off.
            objectName: "emptyCardMascot"
            visible: decide.showsMascot
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Dunmar", "Дунмар")
            anchors.horizontalCenter: parent.horizontalCenter
            mood: "sleepy"
            size: 64
        }
        Rectangle {
            visible: !decide.showsMascot
            anchors.horizontalCenter: parent.horizontalCenter
            width: 54; height: 54; radius: 27
            color: Theme.controlSurface
            Symbol { anchors.centerIn: parent; name: card.icon; size: 35; color: Theme.accent }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.title
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.font(15.5, Font.Medium)
            color: Theme.primaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.text
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.font(13)
            color: Theme.dimText
        }
    }
}
