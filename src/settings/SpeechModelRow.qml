import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// One model of the recognition page: its symbol, title and subtitle, the
// state or percentage with the one action, and the bar while it downloads.
// What it says and does comes from its SpeechModelPanel.
Column {
    id: row
    required property SpeechModelPanel panel
    spacing: 7
    topPadding: 11
    bottomPadding: 11

    Item {
        width: row.width
        height: Math.max(texts.implicitHeight, trailing.implicitHeight)
        Symbol {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            name: row.panel.symbol
            size: 16
            color: Theme.accent
        }
        Column {
            id: texts
            anchors.left: symbol.right
            anchors.leftMargin: 10
            anchors.right: trailing.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.panel.title
                textFormat: Text.PlainText
                font: Theme.font(14)
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: row.panel.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.font(11.5)
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Symbol {
                visible: row.panel.action === SpeechModelPanel.None && !row.panel.showsProgress
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 12
                color: Theme.accent
            }
            Text {
                objectName: row.panel.model === SpeechModelPanel.Whisper ? "speechModelState" : "voicesModelState"
                anchors.verticalCenter: parent.verticalCenter
                text: row.panel.showsProgress ? row.panel.percentText : row.panel.stateText
                textFormat: Text.PlainText
                font: Theme.font(12)
                color: row.panel.action === SpeechModelPanel.None && !row.panel.showsProgress ? Theme.accent : Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextButton {
                objectName: row.panel.model === SpeechModelPanel.Whisper ? "speechModelAction" : "voicesModelAction"
                visible: row.panel.action !== SpeechModelPanel.None
                anchors.verticalCenter: parent.verticalCenter
                text: row.panel.actionText
                accent: row.panel.action !== SpeechModelPanel.Pause
                size: 12.5
                onClicked: row.panel.act()
                Keys.onReturnPressed: row.panel.act()
                Keys.onEnterPressed: row.panel.act()
            }
        }
    }
    ProgressBar {
        objectName: row.panel.model === SpeechModelPanel.Whisper ? "speechModelProgress" : "voicesModelProgress"
        visible: row.panel.showsProgress
        width: row.width
        height: 3
        value: row.panel.progress
    }
}
