import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// A voice message's player row: the play button, the bars and the time.
// What it decides lives in ChatVoiceBubble.
Row {
    id: row
    property alias attachment: bubble.attachment
    property alias cloud: bubble.cloud
    property alias playbackItem: bubble.playbackItem
    property bool mine: false
    readonly property alias voice: bubble
    spacing: 10

    ChatVoiceBubble { id: bubble }
    Component.onCompleted: bubble.appear()
    Component.onDestruction: bubble.disappear()

    // Polled while this message plays: the bars and the time follow it.
    Timer {
        id: tick
        interval: 33
        repeat: true
        running: bubble.playing
        property int beat: 0
        onTriggered: beat++
    }

    FlatButton {
        id: play
        objectName: "voicePlay"
        anchors.verticalCenter: parent.verticalCenter
        width: 44; height: 44
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: bubble.playing ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Слушать голосовое")
        Accessible.onPressAction: bubble.toggle()
        onClicked: bubble.toggle()
        Keys.onReturnPressed: bubble.toggle()
        Keys.onSpacePressed: bubble.toggle()
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 40; height: 40; radius: 20
                color: row.mine ? Theme.onAccent : Theme.accent
                border.width: play.activeFocus ? 2 : 0
                border.color: row.mine ? Theme.accent : Theme.primaryText
            }
            Spinner { anchors.centerIn: parent; size: 16; visible: bubble.loading }
            Symbol {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: bubble.playing ? 0 : 1
                visible: !bubble.loading
                name: bubble.playing ? "pause.fill" : "play.fill"
                size: 15
                bold: true
                color: row.mine ? Theme.accent : Theme.onAccent
            }
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: bubble.columnWidth
        spacing: 3
        ChatWaveformBars {
            objectName: "voiceBars"
            width: parent.width
            height: 22
            bars: bubble.bars
            progress: tick.beat >= 0 && bubble.current ? bubble.progress() : 0
            playedColor: row.mine ? Theme.onAccent : Theme.accent
            restColor: {
                const c = row.mine ? Theme.onAccent : Theme.accent
                return Qt.rgba(c.r, c.g, c.b, bubble.current ? 0.38 : (row.mine ? 0.5 : 0.55))
            }
            seekable: bubble.current
            onSeek: fraction => bubble.seek(fraction)
        }
        Text {
            objectName: "voiceTime"
            // Read again on each beat, and when it starts or learns its length.
            text: tick.beat >= 0 && bubble.current !== undefined && bubble.duration >= 0 ? bubble.timeText() : ""
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: row.mine ? Qt.rgba(Theme.onAccent.r, Theme.onAccent.g, Theme.onAccent.b, 0.75) : Theme.mutedText
        }
    }
}
