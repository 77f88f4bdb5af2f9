import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// One job of the sheet's list: its status, task and status line; a click
// opens it to the answer with copy and read aloud; one that waits or runs
// can be stopped. The list reuses cards,
// so a card keeps no state of its own: the sheet knows which one is open.
Rectangle {
    id: card
    required property ComputerSheetModel sheet
    required property string key
    required property string text
    required property string line
    required property string status
    required property string result
    required property bool actions
    required property bool stoppable
    readonly property bool open: sheet.openJob === key
    // The height moves smoothly once the card is opened or closed by hand;
    // made or reused for another job, the card takes its height at once.
    property bool animated: false
    objectName: "job_" + key
    height: content.implicitHeight + 24
    radius: 14
    color: pal.card
    clip: true
    Behavior on height {
        enabled: card.animated
        NumberAnimation { duration: 250; easing.type: Easing.OutQuad }
    }
    // Set aside for reuse, a card leaves the screen and the accessible tree
    // until it shows a job again.
    ListView.onPooled: { animated = false; visible = false }
    ListView.onReused: visible = true
    SheetPalette { id: pal }

    Column {
        id: content
        x: 12; y: 12
        width: card.width - 24
        spacing: 8
        SheetButton {
            width: content.width
            text: card.text
            Accessible.description: card.line
            onClicked: {
                card.animated = true
                card.sheet.toggleOpen(card.key)
            }
            contentItem: Row {
                spacing: 10
                Item {
                    width: 20; height: 20
                    Spinner {
                        visible: card.status === "running"
                        anchors.centerIn: parent
                        size: 14
                        lineWidth: 1.6
                    }
                    Symbol {
                        visible: card.status !== "running"
                        anchors.centerIn: parent
                        size: 15
                        name: card.status === "done" ? "checkmark.circle.fill"
                            : card.status === "failed" ? "exclamationmark.circle.fill" : "clock"
                        color: card.status === "done" ? pal.success
                             : card.status === "failed" ? pal.softAlert : pal.caption
                    }
                }
                Column {
                    width: content.width - 30
                    spacing: 2
                    Text {
                        width: parent.width
                        text: card.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: card.open ? 1000 : 2
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pointSize: 14
                        color: pal.primary
                    }
                    Text {
                        objectName: "jobStatus"
                        text: card.line
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pointSize: 11.5
                        color: pal.caption
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        SheetButton {
            objectName: "stopJob"
            visible: card.stoppable
            text: qsTranslate("Dunmar", "Остановить")
            onClicked: card.sheet.stopJob(card.key)
            contentItem: Text {
                text: qsTranslate("Dunmar", "Остановить")
                font.family: Theme.fontFamily
                font.pointSize: 12.5
                color: pal.softAlert
            }
        }
        // The answer and its actions, made only for the open card.
        Loader {
            width: content.width
            active: card.open
            visible: card.open && (card.result !== "" || card.actions)
            sourceComponent: Column {
                spacing: 8
                Rectangle {
                    visible: card.result !== ""
                    width: content.width
                    height: visible ? answer.implicitHeight + 20 : 0
                    radius: 10
                    color: pal.code
                    TextEdit {
                        id: answer
                        objectName: "jobAnswer"
                        x: 10; y: 10
                        width: parent.width - 20
                        text: card.result
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.monoFamily
                        font.pointSize: 12
                        color: pal.secondary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text.length > 200 ? text.substring(0, 200) : text
                    }
                }
                Row {
                    visible: card.actions
                    spacing: 14
                    SheetButton {
                        text: qsTranslate("Dunmar", "Скопировать")
                        onClicked: card.sheet.copyResult(card.key)
                        contentItem: Row {
                            spacing: 4
                            Symbol { name: "doc.on.doc"; size: 12.5; color: pal.accent }
                            Text { text: qsTranslate("Dunmar", "Скопировать"); font.family: Theme.fontFamily; font.pointSize: 12.5; color: pal.accent }
                        }
                    }
                    SheetButton {
                        text: qsTranslate("Dunmar", "Прочитать вслух")
                        onClicked: card.sheet.readAloud(card.key)
                        contentItem: Row {
                            spacing: 4
                            Symbol { name: "speaker.wave.2"; size: 12.5; color: pal.accent }
                            Text { text: qsTranslate("Dunmar", "Прочитать вслух"); font.family: Theme.fontFamily; font.pointSize: 12.5; color: pal.accent }
                        }
                    }
                }
            }
        }
    }
}
