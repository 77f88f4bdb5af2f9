import QtQuick
import Dunmar.Kit
import Dunmar.Calls

// One peer of a group call: its picture or its avatar, and the label bar of
// flags, name, connection spinner and security code.
Item {
    id: tile
    objectName: "callTile"
    property CallScreenModel model
    property QtObject peer
    readonly property bool showsVideo: peer ? peer.videoOn : false
    readonly property color ink: Theme.plain ? "#E8ECF3" : "#E9E9ED"
    Accessible.role: Accessible.Pane
    Accessible.name: peer ? peer.name : ""

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        visible: tile.showsVideo
        color: tile.peer && tile.peer.screen ? "black" : "transparent"
        clip: true
        VideoView {
            anchors.fill: parent
            model: tile.model
            peer: tile.showsVideo ? tile.peer : null
            fit: tile.peer ? tile.peer.screen : false
        }
    }
    CallAvatar {
        visible: !tile.showsVideo
        anchors.centerIn: parent
        size: 74
        initial: tile.peer && tile.model ? tile.model.initialOf(tile.peer.name) : ""
    }
    Row {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors { leftMargin: 10; rightMargin: 10; bottomMargin: 8 }
        spacing: 5
        Symbol { visible: tile.peer && tile.peer.muted; anchors.verticalCenter: parent.verticalCenter; name: "mic.slash.fill"; size: 10; bold: true; color: tile.ink }
        Rectangle {
            visible: tile.peer && tile.peer.recording
            anchors.verticalCenter: parent.verticalCenter
            width: 6; height: 6; radius: 3
            color: Theme.plain ? "#D9705F" : "#D97A6C"
        }
        Symbol { visible: tile.peer && tile.peer.screen && tile.peer.videoOn; anchors.verticalCenter: parent.verticalCenter; name: "rectangle.on.rectangle"; size: 10; bold: true; color: tile.ink }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.peer ? tile.peer.name : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.font(12, Font.Medium)
            color: tile.ink
        }
        Spinner {
            visible: tile.peer && (!tile.peer.connected || tile.peer.reconnecting)
            anchors.verticalCenter: parent.verticalCenter
            size: 12
            color: Theme.plain ? "#AAB4C6" : "#B2B6CA"
        }
    }
    Text {
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 10; bottomMargin: 8 }
        visible: text !== ""
        text: tile.peer ? tile.peer.code : ""
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: tile.ink
    }
}
