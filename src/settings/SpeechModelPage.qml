import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The recognition page's model part: the speech model's state, its download
// with the percentage and bar, and the one action of the state.
Item {
    id: page
    required property QtObject app
    objectName: "speechModelPage"
    implicitHeight: content.implicitHeight

    SpeechModelPanel {
        id: panel
        models: page.app.speechModels
    }

    Column {
        id: content
        width: parent.width
        spacing: 8
        SectionLabel { text: qsTranslate("Dunmar", "Модели"); color: Theme.dimText }
        Rectangle {
            objectName: "speechModelCard"
            width: parent.width
            height: card.implicitHeight + 24
            radius: 16
            color: Theme.controlSurface
            Column {
                id: card
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                Item {
                    width: parent.width
                    height: Math.max(texts.implicitHeight, trailing.implicitHeight)
                    Symbol {
                        id: symbol
                        anchors.verticalCenter: parent.verticalCenter
                        name: "waveform"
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
                            text: panel.title
                            textFormat: Text.PlainText
                            font: Theme.font(14, Font.Medium)
                            color: Theme.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            width: parent.width
                            text: panel.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font: Theme.font(12)
                            color: Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Text {
                            objectName: "speechModelState"
                            anchors.verticalCenter: parent.verticalCenter
                            text: panel.showsProgress ? panel.percentText : panel.stateText
                            textFormat: Text.PlainText
                            font: Theme.font(12)
                            color: panel.action === SpeechModelPanel.None ? Theme.accent : Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        TextButton {
                            objectName: "speechModelAction"
                            visible: panel.action !== SpeechModelPanel.None
                            anchors.verticalCenter: parent.verticalCenter
                            text: panel.actionText
                            accent: panel.action !== SpeechModelPanel.Pause
                            size: 12.5
                            onClicked: panel.act()
                            Keys.onReturnPressed: panel.act()
                            Keys.onEnterPressed: panel.act()
                        }
                    }
                }
                ProgressBar {
                    objectName: "speechModelProgress"
                    visible: panel.showsProgress
                    width: parent.width
                    height: 3
                    value: panel.progress
                }
            }
        }
    }
}
