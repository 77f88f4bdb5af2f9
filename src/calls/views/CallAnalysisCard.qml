import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Calls

// The card above the controls that switches recording for analysis on and off;
// the whole card is one button, its switch only shows the state.
T.AbstractButton {
    id: card
    objectName: "callAnalysisCard"
    property CallScreenModel model
    readonly property bool recording: model ? model.recording : false
    readonly property color coral: Theme.plain ? "#D9705F" : "#D97A6C"
    readonly property color coralSoft: Theme.plain ? "#E89383" : "#EBA497"
    readonly property color lavender: Theme.plain ? "#88A8EC" : "#B5ABFC"
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: qsTranslate("Dunmar", "Разбор звонка")
    Accessible.description: recording ? qsTranslate("Dunmar", "Включён") : qsTranslate("Dunmar", "Выключен")
    Accessible.checkable: true
    Accessible.checked: recording
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: model.toggleRecording()
    implicitHeight: row.implicitHeight + 18

    background: Rectangle {
        radius: 16
        color: card.recording ? Qt.rgba(card.coral.r, card.coral.g, card.coral.b, 0.1) : Qt.rgba(1, 1, 1, 0.07)
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Theme.accent
                                       : card.recording ? Qt.rgba(card.coral.r, card.coral.g, card.coral.b, 0.35)
                                                        : Qt.rgba(1, 1, 1, 0.06)
        Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
    contentItem: Item {
        Row {
            id: row
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 32; height: 32; radius: 16
                color: card.recording ? Qt.rgba(card.coral.r, card.coral.g, card.coral.b, 0.22) : Qt.rgba(1, 1, 1, 0.1)
                Symbol { anchors.centerIn: parent; name: "waveform"; size: 15; bold: true; color: card.recording ? card.coralSoft : card.lavender }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - 32 - toggle.width - 2 * row.spacing - 6
                spacing: 1
                Text {
                    objectName: "callAnalysisTitle"
                    width: parent.width
                    text: card.model ? card.model.analysisTitle : ""
                    textFormat: Text.PlainText
                    font: Theme.font(14, Font.Medium)
                    color: Theme.plain ? "#E8ECF3" : "#E9E9ED"
                }
                Text {
                    width: parent.width
                    text: card.model ? card.model.analysisSubtitle : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: Theme.font(11.5)
                    color: Theme.plain ? "#8691A6" : "#9397AB"
                }
            }
            Item { width: 6; height: 1 }
            // Shows the state; the card takes the clicks.
            Rectangle {
                id: toggle
                anchors.verticalCenter: parent.verticalCenter
                width: 44; height: 26; radius: 13
                color: card.recording ? card.coral : Qt.rgba(1, 1, 1, 0.2)
                Rectangle {
                    width: 22; height: 22; radius: 11
                    y: 2
                    x: card.recording ? parent.width - width - 2 : 2
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
                }
            }
        }
    }
}
