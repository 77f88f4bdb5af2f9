import QtQuick
import QtMultimedia

// A player's picture filling the item: the paused recording's loop of its takes.
VideoOutput {
    id: root
    property MediaPlayer player: null

    fillMode: VideoOutput.PreserveAspectCrop
    onPlayerChanged: if (player) player.videoOutput = root
    Component.onCompleted: if (player) player.videoOutput = root
}
