import QtQuick
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Voiceflow.Models

// The recording sheet: one pane for the flow's phase. What it shows and does
// is decided by VoiceSheetModel.
Item {
    id: sheet
    implicitHeight: 560

    VoiceSheetModel {
        id: voice
        flow: AppModel.voice
        nav: AppModel.nav
    }
    readonly property var flow: AppModel.voice
    property bool confirmStop: false

    // Recording.
    Column {
        visible: voice.pane === "recording"
        anchors { fill: parent; leftMargin: 22; rightMargin: 22; topMargin: 14 }
        spacing: 12
        Item {
            width: parent.width; height: 30
            Text {
                id: clock
                objectName: "voiceClock"
                anchors.verticalCenter: parent.verticalCenter
                text: voice.clockText()
                textFormat: Text.PlainText
                font.family: Theme.monoFamily; font.pixelSize: 15
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Timer {
                    interval: 250; repeat: true
                    running: voice.pane === "recording"
                    onTriggered: clock.text = voice.clockText()
                }
            }
            Text {
                anchors.centerIn: parent
                text: voice.statusTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 12
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            SheetButton {
                objectName: "voiceCollapse"
                anchors.right: parent.right
                label: qsTranslate("Dunmar", "Свернуть")
                onClicked: voice.collapse()
            }
        }
        Text {
            objectName: "voiceLiveText"
            width: parent.width
            height: 220
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignBottom
            text: sheet.flow && sheet.flow.liveText !== "" ? sheet.flow.liveText
                  : (sheet.flow && sheet.flow.paused ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Слушаю…"))
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 18
            color: Theme.primaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            spacing: 6
            Repeater {
                model: voice.counters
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
            level: sheet.flow ? sheet.flow.level : 0
            active: sheet.flow ? !sheet.flow.paused : false
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            SheetButton {
                objectName: "voicePause"
                label: sheet.flow && sheet.flow.paused ? qsTranslate("Dunmar", "Продолжить") : qsTranslate("Dunmar", "Пауза")
                onClicked: voice.togglePause()
            }
            SheetButton {
                objectName: "voiceFinish"
                filled: true
                label: qsTranslate("Dunmar", "Закончить")
                onClicked: voice.finish()
            }
            SheetButton {
                objectName: "voiceMark"
                label: qsTranslate("Dunmar", "Отметка")
                onClicked: voice.mark()
            }
        }
    }

    // Processing.
    Column {
        visible: voice.pane === "processing"
        anchors { fill: parent; leftMargin: 30; rightMargin: 30; topMargin: 6 }
        spacing: 16
        Text {
            text: voice.processingTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 20; font.weight: Font.Medium
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            text: voice.processingSubtitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: sheet.flow ? sheet.flow.steps : []
            Row {
                required property var modelData
                spacing: 14
                Spinner { visible: modelData.state === 1; width: 22; height: 22 }
                Rectangle {
                    visible: modelData.state !== 1
                    width: 22; height: 22; radius: 11
                    color: modelData.state === 2 ? Theme.accent : "transparent"
                    border.width: 1.5
                    border.color: modelData.state === 2 ? Theme.accent : Theme.border
                }
                Column {
                    spacing: 2
                    Text {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15
                        color: modelData.state === 0 ? Theme.secondaryText : Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        visible: modelData.state !== 0 && modelData.detail !== ""
                        text: modelData.detail
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily; font.pixelSize: 12
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        SheetButton {
            objectName: "voiceStopAnalysis"
            visible: !sheet.confirmStop
            width: parent.width
            danger: true
            label: qsTranslate("Dunmar", "Остановить разбор")
            onClicked: sheet.confirmStop = true
        }
        Column {
            visible: sheet.confirmStop
            width: parent.width
            spacing: 8
            Text {
                text: qsTranslate("Dunmar", "Остановить разбор?")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: voice.stopMessage
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.secondaryText
            }
            SheetButton {
                objectName: "voiceStopConfirm"
                width: parent.width
                danger: true
                label: voice.stopLabel
                onClicked: { sheet.confirmStop = false; voice.stopAnalysis() }
            }
            SheetButton {
                width: parent.width
                label: qsTranslate("Dunmar", "Продолжить разбор")
                onClicked: sheet.confirmStop = false
            }
        }
    }

    // Failure.
    Column {
        visible: voice.pane === "failed"
        anchors { fill: parent; leftMargin: 30; rightMargin: 30; topMargin: 24 }
        spacing: 14
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("Dunmar", "Не получилось разобрать")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 18; font.weight: Font.Medium
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: sheet.flow ? sheet.flow.failure : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 14
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SheetButton {
            objectName: "voiceFailedClose"
            width: parent.width
            filled: true
            label: qsTranslate("Dunmar", "Закрыть")
            onClicked: voice.cancelAndClose()
        }
    }

    // The note's result.
    Flickable {
        visible: voice.pane === "noteResult"
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 8; bottomMargin: 70 }
        contentHeight: result.implicitHeight
        clip: true
        Column {
            id: result
            width: parent.width
            spacing: 10
            Text {
                text: qsTranslate("Dunmar", "Резюме")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 12; font.weight: Font.DemiBold
                color: Theme.secondaryText
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: voice.summary
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 15
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                text: voice.taskCaption
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 12; font.weight: Font.DemiBold
                color: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: voice.taskGroups
                Column {
                    required property var modelData
                    width: result.width
                    spacing: 4
                    Text {
                        text: modelData.heading
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.Medium
                        color: Theme.secondaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        model: modelData.tasks
                        Text {
                            required property var modelData
                            width: result.width
                            wrapMode: Text.Wrap
                            text: modelData.title
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 14
                            color: Theme.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
            Text {
                text: voice.statsLine
                textFormat: Text.PlainText
                font.family: Theme.monoFamily; font.pixelSize: 12
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Row {
        visible: voice.pane === "noteResult"
        anchors { bottom: parent.bottom; bottomMargin: 14; horizontalCenter: parent.horizontalCenter }
        spacing: 10
        SheetButton {
            objectName: "voiceResultCancel"
            label: qsTranslate("Dunmar", "Отмена")
            onClicked: voice.cancelAndClose()
        }
        SheetButton {
            objectName: "voiceResultAdd"
            filled: true
            label: voice.addLabel
            onClicked: voice.accept()
        }
    }

    // A meeting's or call's result.
    Column {
        visible: voice.pane === "planResult"
        anchors { fill: parent; leftMargin: 30; rightMargin: 30; topMargin: 24 }
        spacing: 14
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("Dunmar", "План готов")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily; font.pixelSize: 18; font.weight: Font.Medium
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SheetButton {
            objectName: "voiceOpenPlan"
            width: parent.width
            filled: true
            label: qsTranslate("Dunmar", "Открыть план")
            onClicked: voice.openPlan(ViewRegistry.has("screen.plan"))
        }
    }
}
