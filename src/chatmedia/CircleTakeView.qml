import QtQuick
import QtMultimedia
import Dunmar.Messenger.Media

// A player's picture filling the item (round when `round`): the paused
// recording's loop of its takes.
CirclePicture {
    id: root
    property MediaPlayer player: null

    onPlayerChanged: if (player) player.videoOutput = root.videoSink
    Component.onCompleted: if (player) player.videoOutput = root.videoSink
}
