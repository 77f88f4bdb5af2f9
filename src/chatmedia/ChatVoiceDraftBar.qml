import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// The paused recording: "Прослушать" plays the draft, its 40 bars show the
// place and seek by click, the time shows the place or the whole length.
// It owns its player and stops it when the draft changes or the bar goes.
Rectangle {
    id: bar
    property url draft
    property real duration: 0
    objectName: "voiceDraftBar"
    implicitHeight: 44
    radius: 22
    color: Theme.controlSurface

    VoiceDraftPlayer { id: player }
    VoiceDraftWave { id: wave; file: bar.draft }
    onDraftChanged: player.stop()
    Component.onDestruction: player.stop()

    Row {
        anchors { fill: parent; leftMargin: 2; rightMargin: 12 }
        spacing: 10
        FlatButton {
            id: listen
            objectName: "voiceDraftListen"
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 44
            enabled: bar.draft.toString() !== ""
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: player.playing ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Прослушать")
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onSpacePressed: clicked()
            onClicked: if (bar.draft.toString() !== "") player.toggle(bar.draft)
            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: 30; height: 30; radius: 15
                    color: Theme.accent
                    opacity: listen.enabled ? 1 : 0.5
                    border.width: listen.activeFocus ? 2 : 0
                    border.color: Theme.primaryText
                }
                Symbol {
                    anchors.centerIn: parent
                    name: player.playing ? "pause.fill" : "play.fill"
                    size: 13
                    bold: true
                    color: Theme.plain ? "#ffffff" : "#161826"
                }
            }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - listen.width - time.width - 2 * parent.spacing
            height: 24
            ChatWaveformBars {
                objectName: "voiceDraftBars"
                anchors.fill: parent
                visible: wave.ready
                bars: wave.bars
                progress: player.progress
                playedColor: Theme.accent
                restColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                seekable: true
                onSeek: fraction => player.seek(fraction)
            }
            Spinner { anchors.centerIn: parent; size: 16; visible: !wave.ready }
        }
        Text {
            id: time
            objectName: "voiceDraftTime"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: Format.duration(player.playing || player.position > 0 ? player.position : bar.duration)
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: Theme.mutedText
        }
    }
}
