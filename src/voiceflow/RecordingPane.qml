import QtQuick
import Dunmar.Kit
import Dunmar.Voiceflow.Models

// The recording pane: the clock, the live text, the counters, the level and
// the pause, finish and mark controls. What it shows is the sheet model's.
Column {
    id: pane
    required property VoiceSheetModel voice
    property var flow: voice.flow
    // How far the top row's controls keep from the pane's right edge (the host's corner).
    property real topRowInset: 0
    spacing: 12
    Item {
        width: parent.width; height: 30
        Text {
            id: clock
            objectName: "voiceClock"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.voice.clockText()
            textFormat: Text.PlainText
            font.family: Theme.monoFamily; font.pixelSize: 15
            color: Theme.primaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // Asked on the views' beat, so that a new second shows in a frame drawn anyway.
            FrameBeat {
                running: pane.voice.pane === "recording" && clock.visible
                onBeat: clock.text = pane.voice.clockText()
            }
        }
        Text {
            anchors.centerIn: parent
            text: pane.voice.statusTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SheetButton {
            objectName: "voiceCollapse"
            anchors.right: parent.right
            anchors.rightMargin: pane.topRowInset
            label: qsTranslate("Dunmar", "Свернуть")
            onClicked: pane.voice.collapse()
        }
    }
    LiveTextView {
        objectName: "voiceLiveText"
        width: parent.width
        height: 220
        flow: pane.flow
        caret: pane.flow ? !pane.flow.paused : false
        size: 18
        placeholder: pane.flow && pane.flow.paused ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Слушаю…")
    }
    Row {
        spacing: 6
        Repeater {
            model: pane.voice.counters
            StatChip {
                required property string modelData
                text: modelData
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData
            }
        }
    }
    Wave {
        width: parent.width
        bars: 25; barHeight: 44
        level: pane.flow ? pane.flow.level : 0
        active: pane.flow ? !pane.flow.paused : false
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 24
        SheetButton {
            objectName: "voicePause"
            label: pane.flow && pane.flow.paused ? qsTranslate("Dunmar", "Продолжить") : qsTranslate("Dunmar", "Пауза")
            onClicked: pane.voice.togglePause()
        }
        SheetButton {
            objectName: "voiceFinish"
            filled: true
            label: qsTranslate("Dunmar", "Закончить")
            onClicked: pane.voice.finish()
        }
        SheetButton {
            objectName: "voiceMark"
            label: qsTranslate("Dunmar", "Отметка")
            onClicked: pane.voice.mark()
        }
    }
}
