import QtQuick
import Dunmar.Kit
import Dunmar.People

// One room of the chat list: the avatar or the room's glyph, the title and
// the preview, the time and the unread dot, and a direct room's call
// button; the whole row opens the room.
CardButton {
    id: row
    required property var room // a row of the list's model
    signal picked(string id)
    signal call(string id)
    signal videoCall(string id)

    text: room.title + ", " + room.preview + (room.unread ? ", " + qsTranslate("Dunmar", "не прочитано") : "")
    objectName: "chatRoomRow"
    implicitHeight: 66
    onClicked: row.picked(room.id)

    contentItem: Item {
        Row {
            anchors.fill: parent
            anchors.topMargin: 11
            anchors.bottomMargin: 11
            spacing: 12
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                width: 44; height: 44
                sourceComponent: row.room.account !== "" ? avatar : glyph
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 56 - (time.visible ? time.width + 16 : 0) - (callButton.visible ? callButton.width + 16 : 0)
                       - (videoCallButton.visible ? videoCallButton.width + 12 : 0)
                spacing: 3
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 4 : 0))
                        text: row.room.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.font(15, row.room.unread ? Font.DemiBold : Font.Normal)
                        color: Theme.primaryText
                    }
                    // The peer's status mark, in direct rooms only.
                    StatusBadge {
                        id: badge
                        visible: row.room.account !== ""
                        account: row.room.account
                        size: 21
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        width: parent.width - (dot.visible ? dot.width + 8 : 0)
                        text: row.room.preview
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.font(13)
                        color: row.room.unread ? Theme.secondaryText : Theme.mutedText
                    }
                    Rectangle {
                        id: dot
                        objectName: "unreadDot"
                        visible: row.room.unread
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; radius: 4.5
                        color: Theme.accent
                    }
                }
            }
            Text {
                id: time
                visible: row.room.time !== ""
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                text: row.room.time
                textFormat: Text.PlainText
                font: Theme.font(13)
                color: row.room.unread ? Theme.accent : Theme.mutedText
            }
            // The audio call of a direct room; the engine refuses while a call is under way.
            FlatButton {
                id: callButton
                objectName: "chatRoomCall"
                visible: row.room.calls === true
                anchors.verticalCenter: parent.verticalCenter
                width: 38; height: 38
                focusPolicy: Qt.StrongFocus
                text: qsTranslate("Dunmar", "Позвонить")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: row.call(row.room.id)
                HoverTip { visible: callButton.hovered; text: callButton.text }
                contentItem: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Theme.controlSurface
                        border.width: callButton.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    Symbol { anchors.centerIn: parent; name: "phone.fill"; size: 15; color: Theme.accent }
                }
            }
            // The video call of a direct room, beside the audio one.
            FlatButton {
                id: videoCallButton
                objectName: "chatRoomVideoCall"
                visible: row.room.calls === true
                anchors.verticalCenter: parent.verticalCenter
                width: 38; height: 38
                focusPolicy: Qt.StrongFocus
                text: qsTranslate("Dunmar", "Видеозвонок")
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: row.videoCall(row.room.id)
                HoverTip { visible: videoCallButton.hovered; text: videoCallButton.text }
                contentItem: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Theme.controlSurface
                        border.width: videoCallButton.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    Symbol { anchors.centerIn: parent; name: "video.fill"; size: 14; color: Theme.accent }
                }
            }
        }
        Rectangle {
            visible: !row.room.isLast
            x: 56
            width: parent.width - 56
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.line
            opacity: 0.06
        }
    }

    Component {
        id: avatar
        UserAvatar { account: row.room.account; name: row.room.name; size: 44; showsPresence: true }
    }
    Component {
        id: glyph
        Rectangle {
            radius: 22
            color: row.room.kind === "team" ? Theme.selectedFill : Theme.controlSurface
            Symbol {
                anchors.centerIn: parent
                name: row.room.kind === "team" ? "person.3.fill" : "person.2.fill"
                size: row.room.kind === "team" ? 15 : 14
                color: Theme.secondaryText
            }
        }
    }
}
