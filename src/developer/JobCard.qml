import QtQuick
import QtQuick.Layouts
import Dunmar.Kit

// One job: its status, task and time; a click opens the answer with copy,
// and a job that waits or runs can be stopped.
Rectangle {
    id: card
    required property var owner
    required property string key
    required property var row
    property bool open: false
    objectName: "job_" + key
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.deepSurface
    border.width: activeFocus ? 2 : 0
    border.color: Theme.accent
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.text + ", " + row.line
    Keys.onReturnPressed: open = !open
    Keys.onSpacePressed: open = !open
    // Set aside for reuse, a card leaves the screen and the accessible tree
    // until it shows a job again.
    ListView.onPooled: visible = false
    ListView.onReused: { visible = true; open = false }

    ColumnLayout {
        id: column
        x: 12; y: 12
        width: card.width - 24
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item {
                Layout.alignment: Qt.AlignTop
                width: 20; height: 20
                Spinner { anchors.centerIn: parent; visible: card.row.kind === "running"; size: 14; lineWidth: 1.6 }
                Symbol {
                    anchors.centerIn: parent
                    visible: card.row.kind !== "running"
                    size: 15
                    name: card.row.kind === "done" ? "checkmark.circle.fill" : card.row.kind === "failed" ? "exclamationmark.circle.fill" : "clock"
                    color: card.row.kind === "done" ? "#8fd1a4" : card.row.kind === "failed" ? "#eba497" : Theme.dimText
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "jobText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: card.row.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: card.open ? 1000 : 2
                    elide: Text.ElideRight
                    font: Theme.font(14)
                    color: Theme.primaryText
                }
                Text {
                    objectName: "jobLine"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: card.row.line
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    color: Theme.dimText
                }
            }
            ActionButton {
                objectName: "stopJob"
                visible: card.row.stoppable
                text: qsTranslate("Dunmar", "Остановить")
                size: 12
                onClicked: card.owner.stop(card.key)
            }
        }
        TapHandler { onTapped: card.open = !card.open }
        // The answer and its actions, made only while the card is open.
        Loader {
            Layout.fillWidth: true
            active: card.open && card.row.result !== ""
            visible: active
            sourceComponent: Column {
                spacing: 8
                Rectangle {
                    width: parent.width
                    implicitHeight: answer.implicitHeight + 20
                    radius: 10
                    color: Theme.controlSurface
                    TextEdit {
                        id: answer
                        objectName: "jobAnswer"
                        x: 10; y: 10
                        width: parent.width - 20
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: card.row.result
                        font.family: Theme.monoFamily
                        font.pointSize: 12
                        color: card.row.unsealed ? Theme.warningText : Theme.secondaryText
                    }
                }
                Row {
                    visible: card.row.copyable
                    spacing: 14
                    ActionButton {
                        objectName: "copyAnswer"
                        text: (card.owner.state.copied, card.owner.copyLabel(card.key))
                        symbol: "doc.on.doc"
                        size: 12.5
                        onClicked: card.owner.copyAnswer(card.key)
                    }
                    ActionButton {
                        objectName: "readAnswer"
                        text: qsTranslate("Dunmar", "Прочитать вслух")
                        symbol: "speaker.wave.2"
                        size: 12.5
                        onClicked: card.owner.readAloud(card.key)
                    }
                }
            }
        }
    }
}
