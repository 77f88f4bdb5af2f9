import QtQuick
import Dunmar.Kit
import Dunmar.Voiceflow.Models

// The recording sheet: one pane for the flow's phase. What it shows and does
// is decided by VoiceSheetModel.
Item {
    id: sheet
    required property QtObject app
    implicitHeight: 560

    VoiceSheetModel {
        id: voice
        flow: app.voice
        nav: app.nav
    }
    readonly property var flow: app.voice
    readonly property VoiceSheetModel sheetModel: voice
    property bool confirmStop: false
    // The width the host keeps at the top-right corner (its close button).
    property real cornerReserve: 0

    // Recording.
    RecordingPane {
        visible: voice.pane === "recording"
        anchors { fill: parent; leftMargin: 22; rightMargin: 22; topMargin: 14 }
        voice: sheet.sheetModel
        topRowInset: Math.max(0, sheet.cornerReserve - 22)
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
            objectName: "voiceFailedAction"
            visible: voice.failureAction !== ""
            width: parent.width
            filled: true
            label: voice.failureAction
            onClicked: voice.runFailureAction()
        }
        SheetButton {
            objectName: "voiceFailedClose"
            width: parent.width
            filled: voice.failureAction === ""
            label: qsTranslate("Dunmar", "Закрыть")
            onClicked: voice.cancelAndClose()
        }
    }

    // The note's result: the header, the summary and the tasks by day coming
    // in one after another, and the footer with the statistics and the two
    // ways out. Made when the pane shows, so that the entrance runs then.
    Loader {
        active: voice.pane === "noteResult"
        anchors.fill: parent
        sourceComponent: noteResult
    }
    Component {
        id: noteResult
        Item {
            Item {
                id: noteHeader
                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 22; rightMargin: Math.max(22, sheet.cornerReserve); topMargin: 14 }
                height: 30
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "waveform"; size: 13; color: Theme.accentText }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Голосовая заметка")
                        textFormat: Text.PlainText
                        font: Theme.font(13, Font.Medium)
                        color: Theme.primaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                PressButton {
                    id: noteClose
                    objectName: "voiceNoteClose"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Отмена")
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    onClicked: voice.cancelAndClose()
                    contentItem: Rectangle {
                        implicitWidth: 30; implicitHeight: 30; radius: 15
                        color: "transparent"
                        border.width: noteClose.activeFocus ? 2 : 0
                        border.color: Theme.primaryText
                        Symbol { anchors.centerIn: parent; name: "xmark"; size: 16; color: Theme.dimText }
                    }
                }
            }
            Flickable {
                anchors { left: parent.left; right: parent.right; top: noteHeader.bottom; bottom: noteFooter.top; leftMargin: 22; rightMargin: 22 }
                contentHeight: result.implicitHeight + 14
                clip: true
                Column {
                    id: result
                    y: 14
                    width: parent.width
                    spacing: 18
                    FadeUp {
                        objectName: "noteSummary"
                        delay: voice.summaryDelay
                        width: result.width
                        Column {
                            width: result.width
                            spacing: 6
                            SectionLabel {
                                text: qsTranslate("Dunmar", "Резюме")
                                color: Theme.accent
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: voice.summary
                                textFormat: Text.PlainText
                                font: Theme.font(15)
                                lineHeightMode: Text.FixedHeight
                                lineHeight: font.pixelSize * 1.2 + 5
                                color: Theme.primaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Column {
                        width: result.width
                        spacing: 12
                        SectionLabel {
                            text: voice.taskCaption
                            color: Theme.accent
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "noteNoTasks"
                            visible: voice.emptyTasksText !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: voice.emptyTasksText
                            textFormat: Text.PlainText
                            font: Theme.font(13.5)
                            color: Theme.mutedText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Repeater {
                            model: voice.taskGroups
                            Column {
                                required property var modelData
                                width: result.width
                                spacing: 0
                                Text {
                                    text: modelData.heading
                                    textFormat: Text.PlainText
                                    bottomPadding: 2
                                    font: Theme.font(12)
                                    color: Theme.mutedText
                                    Accessible.role: Accessible.Heading
                                    Accessible.name: text
                                }
                                Repeater {
                                    model: modelData.tasks
                                    FadeUp {
                                        required property var modelData
                                        width: result.width
                                        delay: modelData.delay
                                        NoteTaskRow {
                                            width: result.width
                                            task: modelData
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Column {
                id: noteFooter
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 22; rightMargin: 22; bottomMargin: 32 }
                topPadding: 12
                spacing: 10
                Text {
                    objectName: "noteStats"
                    text: voice.statsLine
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily; font.pixelSize: 12
                    color: Theme.dimText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    width: parent.width
                    spacing: 10
                    SheetButton {
                        objectName: "voiceResultCancel"
                        width: 112
                        scale_: 0.97
                        label: qsTranslate("Dunmar", "Отмена")
                        onClicked: voice.cancelAndClose()
                    }
                    SheetButton {
                        objectName: "voiceResultAdd"
                        width: parent.width - 122
                        scale_: 0.97
                        filled: true
                        label: voice.addLabel
                        onClicked: sheet.app.acceptVoiceResult()
                    }
                }
            }
        }
    }

    // A meeting's or call's result: a preview of the stored plan.
    Item {
        visible: voice.pane === "planResult"
        anchors.fill: parent
        readonly property var plan: voice.plan
        Item {
            id: planHeader
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 22; rightMargin: Math.max(22, sheet.cornerReserve); topMargin: 14 }
            height: 30
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "План готов")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            SheetButton {
                objectName: "voicePlanClose"
                anchors.right: parent.right
                label: "✕"
                Accessible.name: qsTranslate("Dunmar", "Закрыть")
                onClicked: app.acceptVoiceResult()
            }
        }
        Flickable {
            visible: parent.plan.title !== undefined
            anchors { left: parent.left; right: parent.right; top: planHeader.bottom; bottom: planButtons.top
                      leftMargin: 22; rightMargin: 22; topMargin: 12; bottomMargin: 14 }
            contentHeight: planColumn.implicitHeight
            clip: true
            Column {
                id: planColumn
                width: parent.width
                spacing: 18
                readonly property var plan: voice.plan
                Column {
                    width: parent.width
                    spacing: 4
                    Text {
                        objectName: "voicePlanSubtitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: planColumn.plan.subtitle || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 12
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: planColumn.plan.title || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium
                        font.letterSpacing: -0.5
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Text {
                        text: qsTranslate("Dunmar", "О чём говорили")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 12; font.weight: Font.DemiBold
                        color: Theme.accent
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: planColumn.plan.summary || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 14
                        lineHeight: 1.2
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Column {
                    visible: (planColumn.plan.stages || []).length > 0
                    width: parent.width
                    spacing: 10
                    Text {
                        text: planColumn.plan.stagesCaption || ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 12; font.weight: Font.DemiBold
                        color: Theme.accent
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Repeater {
                        model: planColumn.plan.stages || []
                        Item {
                            required property var modelData
                            width: planColumn.width
                            height: stageText.implicitHeight + 18
                            Rectangle {
                                visible: modelData.connector
                                x: 12.25; y: 28
                                width: 1.5; height: parent.height - 28
                                gradient: Gradient {
                                    GradientStop { position: 0; color: Theme.accent }
                                    GradientStop { position: 1; color: Theme.border }
                                }
                            }
                            Rectangle {
                                width: 26; height: 26; radius: 13
                                color: "transparent"
                                border.width: 1.5
                                border.color: modelData.urgent ? Theme.overdueText : Theme.accent
                                Text {
                                    anchors.centerIn: parent
                                    text: modelData.number
                                    font.family: Theme.monoFamily; font.pixelSize: 11
                                    color: modelData.urgent ? Theme.overdueText : Theme.accent
                                }
                            }
                            Column {
                                id: stageText
                                x: 38; y: 2
                                width: parent.width - 38
                                spacing: 2
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                                    color: Theme.primaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    visible: modelData.goal !== ""
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: modelData.goal
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 12
                                    color: Theme.secondaryText
                                }
                                Text {
                                    text: modelData.tasks
                                    textFormat: Text.PlainText
                                    font.family: Theme.monoFamily; font.pixelSize: 11
                                    color: modelData.urgent ? Theme.overdueText : Theme.accent
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
        Row {
            id: planButtons
            anchors { bottom: parent.bottom; bottomMargin: 34; horizontalCenter: parent.horizontalCenter }
            spacing: 10
            SheetButton {
                objectName: "voicePlanCancel"
                label: qsTranslate("Dunmar", "Отмена")
                onClicked: voice.cancelAndClose()
            }
            SheetButton {
                objectName: "voiceOpenPlan"
                filled: true
                label: qsTranslate("Dunmar", "Открыть план")
                onClicked: app.acceptVoiceResult()
            }
        }
    }
}
