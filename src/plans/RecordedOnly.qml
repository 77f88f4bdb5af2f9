import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// The card of a meeting that has a recording and no result yet: its length,
// "Разобрать", "Продолжить запись" (once the voice flow offers it) and
// "Послушать". The recording stops when the card goes.
Rectangle {
    id: card
    property PlanScreenModel model
    property bool active: false
    implicitHeight: cardColumn.implicitHeight + 32
    radius: 18
    color: Theme.controlSurface

    onActiveChanged: if (!active && model) model.stopRecording()
    Component.onDestruction: if (model) model.stopRecording()

    Column {
        id: cardColumn
        x: 16; y: 16
        width: parent.width - 32
        spacing: 14
        Column {
            width: parent.width
            spacing: 3
            Text {
                objectName: "recordedTitle"
                text: card.model ? card.model.view.recordedTitle || "" : ""
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.font(16, Font.Medium)
                color: Theme.primaryText
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: card.model ? card.model.view.recordedSubtitle || "" : ""
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.font(12.5)
                color: Theme.mutedText
            }
        }
        PressButton {
            id: analyzeButton
            objectName: "recordedAnalyze"
            visible: card.model && card.model.view.audioExists === true && card.model.voice !== null
            enabled: card.model && card.model.view.canAnalyze === true
            width: parent.width
            scale_: 0.94
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Разобрать")
            onClicked: card.model.analyze()
            Keys.onReturnPressed: card.model.analyze()
            contentItem: Rectangle {
                implicitHeight: 50
                radius: 14
                color: Theme.accent
                opacity: analyzeButton.enabled ? 1 : 0.5
                border.width: analyzeButton.activeFocus ? 2 : 0
                border.color: Theme.primaryText
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "sparkles"; size: 14; color: Theme.onAccent }
                    Text { text: analyzeButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(15.5, Font.DemiBold); color: Theme.onAccent }
                }
            }
        }
        Row {
            width: parent.width
            spacing: 10
            PressButton {
                id: continueButton
                objectName: "recordedContinue"
                visible: card.model && card.model.view.audioExists === true && card.model.voice !== null
                enabled: card.model && card.model.view.canAnalyze === true
                width: (parent.width - 10) / 2
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Продолжить запись")
                onClicked: card.model.continueRecording()
                Keys.onReturnPressed: card.model.continueRecording()
                contentItem: Rectangle {
                    implicitHeight: 46
                    radius: 14
                    color: Theme.deepSurface
                    opacity: continueButton.enabled ? 1 : 0.5
                    border.width: continueButton.activeFocus ? 2 : 0
                    border.color: Theme.accent
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "record.circle"; size: 13; color: Theme.primaryText }
                        Text { text: continueButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(14, Font.Medium); color: Theme.primaryText }
                    }
                }
            }
            PressButton {
                id: listenButton
                objectName: "recordedListen"
                visible: card.model && card.model.view.audioExists === true
                width: continueButton.visible ? (parent.width - 10) / 2 : parent.width
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: card.model ? card.model.view.listenLabel || "" : ""
                onClicked: card.model.listenRecording()
                Keys.onReturnPressed: card.model.listenRecording()
                contentItem: Rectangle {
                    implicitHeight: 46
                    radius: 14
                    color: Theme.deepSurface
                    border.width: listenButton.activeFocus ? 2 : 0
                    border.color: Theme.accent
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: card.model ? card.model.view.listenIcon || "" : ""; size: 13; color: Theme.primaryText }
                        Text { text: listenButton.Accessible.name; textFormat: Text.PlainText; font: Theme.font(14, Font.Medium); color: Theme.primaryText }
                    }
                }
            }
        }
        Text {
            visible: card.model && card.model.view.audioExists === true && card.model.view.busyNote === true
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTranslate("Dunmar", "Сейчас идёт другая запись или разбор — после неё")
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.warningText
        }
    }
}
