import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The chat list's action row: the invitation ("Пригласить", then
// "Отправить" once a link is ready) and, when offered, "Новая группа".
Row {
    id: actions
    required property ChatHomeModel chats
    signal share()
    spacing: 10

    component ActionButton: FlatButton {
        id: button
        property string symbol
        property string title
        height: 44
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: title
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.controlSurface
                border.width: button.visualFocus ? 2 : 0
                border.color: Theme.accent
            }
            Row {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                spacing: 6
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: button.symbol; size: 15; color: Theme.accentText }
                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, button.width - 16 - 21)
                    text: button.title
                    textFormat: Text.PlainText
                    font: Theme.font(14, Font.Medium)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.accentText
                }
            }
        }
    }

    ActionButton {
        objectName: "chatInvite"
        width: actions.chats.showsNewGroup ? (actions.width - actions.spacing) / 2 : actions.width
        symbol: "person.crop.circle.badge.plus"
        title: actions.chats.inviteTitle
        onClicked: actions.chats.inviteUrl !== "" ? actions.share() : actions.chats.startInvite()
    }
    ActionButton {
        objectName: "chatNewGroup"
        visible: actions.chats.showsNewGroup
        width: (actions.width - actions.spacing) / 2
        symbol: "person.3.sequence"
        title: qsTranslate("Dunmar", "Новая группа")
        onClicked: actions.chats.openNewGroup()
    }
}
