import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// A message's attachment inside its bubble: a photo sized by its aspect, or
// a file row with its name and size. A click (or Return) opens it: in the
// program's preview when there is one for the type, else in the share sheet.
// What it decides lives in ChatAttachModel.
Item {
    id: view
    // The row's opaque attachment value and the client for downloads.
    property var attachment
    property var cloud: null
    property bool mine: false
    readonly property alias model: attach
    // The room's queue entry of a voice message (opaque), when it has one.
    property var playbackItem: null
    // A panel under the attachment grew: the room keeps the bubble in view.
    signal revealWanted()
    function activate() {
        if (attach.kind === "voice") voiceLoader.item.voice.toggle()
        else if (attach.kind === "circle") circleLoader.item.circle.toggle()
        else attach.activate()
    }

    implicitWidth: attach.kind === "photo" ? photo.width
                 : attach.kind === "voice" ? (voiceLoader.item ? voiceLoader.item.implicitWidth : 0)
                 : attach.kind === "circle" ? circleLoader.width : fileRow.implicitWidth
    implicitHeight: attach.kind === "photo" ? photo.height
                  : attach.kind === "voice" ? voiceLoader.height
                  : attach.kind === "circle" ? circleLoader.height : fileRow.implicitHeight

    ChatAttachModel {
        id: attach
        attachment: view.attachment
        cloud: view.cloud
    }
    Component.onCompleted: attach.appear()
    Component.onDestruction: attach.disappear()

    FlatButton {
        id: photo
        objectName: "attachPhoto"
        visible: attach.kind === "photo"
        width: attach.photoSize.width
        height: attach.photoSize.height
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Фото")
        Accessible.onPressAction: attach.activate()
        onClicked: attach.activate()
        Keys.onReturnPressed: attach.activate()
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                visible: !attach.hasPicture
                radius: 14
                color: Theme.plain ? "#0b101b" : "#12131b"
                Spinner { anchors.centerIn: parent; visible: parent.visible }
            }
            ChatAttachPicture {
                objectName: "attachPicture"
                anchors.fill: parent
                visible: attach.hasPicture
                model: attach
                radius: 14
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 2
                border.color: Theme.accentText
                visible: photo.activeFocus
            }
        }
    }

    FlatButton {
        id: fileRow
        objectName: "attachFile"
        visible: attach.kind === "file"
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: attach.fileText
        Accessible.onPressAction: attach.activate()
        onClicked: attach.activate()
        Keys.onReturnPressed: attach.activate()
        // The keyboard's place: a line under the row.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: -3 }
            height: 2
            radius: 1
            color: view.mine ? Theme.onAccent : Theme.accentText
            visible: fileRow.activeFocus
        }
        contentItem: Row {
            spacing: 10
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: attach.fileSymbol
                size: 18
                color: view.mine ? Theme.onAccent : Theme.accentText
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    width: Math.min(implicitWidth, 200)
                    text: attach.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font: Theme.font(13.5, Font.Medium)
                    color: view.mine ? Theme.onAccent : Theme.primaryText
                }
                Text {
                    text: attach.sizeText
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: view.mine ? Theme.onAccent : Theme.mutedText
                    opacity: view.mine ? 0.7 : 1
                }
            }
        }
    }

    // A voice message: play, 32 bars that seek while it is current, the time;
    // under them the tabs of its transcript and digest.
    Loader {
        id: voiceLoader
        active: attach.kind === "voice"
        // As wide as the bubble lets the view be: the panel's text wraps to it.
        width: view.width
        height: item ? item.implicitHeight : 0
        sourceComponent: Item {
            readonly property alias voice: player.voice
            implicitWidth: Math.max(player.implicitWidth, voiceText.implicitWidth)
            implicitHeight: player.implicitHeight + 8 + voiceText.implicitHeight
            ChatVoiceMessage {
                id: player
                attachment: view.attachment
                cloud: view.cloud
                mine: view.mine
                playbackItem: view.playbackItem
            }
            ChatTranscript {
                id: voiceText
                y: player.implicitHeight + 8
                width: parent.width
                attachment: view.attachment
                cloud: view.cloud
                look: view.mine ? "mine" : "other"
                onRevealWanted: view.revealWanted()
            }
        }
    }

    // A circle: its poster, played inline through the one player.
    Loader {
        id: circleLoader
        active: attach.kind === "circle"
        width: item ? item.implicitWidth : 0
        height: item ? item.implicitHeight : 0
        sourceComponent: ChatCircleMessage {
            attachment: view.attachment
            cloud: view.cloud
            mine: view.mine
            playbackItem: view.playbackItem
            onRevealWanted: view.revealWanted()
        }
    }

    // Made only while open: a room holds many bubbles.
    Loader {
        active: attach.previewKind !== "" || attach.sharing
        sourceComponent: ChatAttachPreview { model: attach }
    }
}
