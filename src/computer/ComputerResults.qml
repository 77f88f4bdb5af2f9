import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// Under the composer: the examples while nothing was asked yet, then one
// card per job; a card opens to its answer with copy and read aloud.
Column {
    id: results
    required property ComputerSheetModel sheet
    spacing: 8
    SheetPalette { id: pal }

    SectionLabel {
        visible: results.sheet.jobsCaptionShown
        label: qsTranslate("Dunmar", "Задачи")
        color: pal.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTranslate("Dunmar", "Задачи")
    }
    SectionLabel {
        visible: results.sheet.examplesShown
        label: qsTranslate("Dunmar", "Например")
        color: pal.caption
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTranslate("Dunmar", "Например")
    }
    Flow {
        objectName: "examples"
        visible: results.sheet.examplesShown
        width: results.width
        spacing: 6
        Repeater {
            model: results.sheet.examplesShown ? results.sheet.examples : []
            delegate: PromptPill {
                required property string modelData
                label: results.sheet.pill(modelData, Theme.plain)
                onClicked: results.sheet.useExample(modelData)
            }
        }
    }

    Repeater {
        model: results.sheet.jobs
        delegate: Rectangle {
            id: card
            required property string key
            required property string text
            required property string line
            required property string status
            required property string result
            required property bool actions
            readonly property bool open: results.sheet.openJob === key
            objectName: "job_" + key
            width: results.width
            height: content.implicitHeight + 24
            radius: 14
            color: pal.card
            Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
            clip: true

            Column {
                id: content
                x: 12; y: 12
                width: card.width - 24
                spacing: 8
                SheetButton {
                    width: content.width
                    text: card.text
                    Accessible.description: card.line
                    onClicked: results.sheet.toggleOpen(card.key)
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
                Rectangle {
                    visible: card.open && card.result !== ""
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
                    visible: card.open && card.actions
                    spacing: 14
                    SheetButton {
                        text: qsTranslate("Dunmar", "Скопировать")
                        onClicked: results.sheet.copyResult(card.key)
                        contentItem: Row {
                            spacing: 4
                            Symbol { name: "doc.on.doc"; size: 12.5; color: pal.accent }
                            Text { text: qsTranslate("Dunmar", "Скопировать"); font.family: Theme.fontFamily; font.pointSize: 12.5; color: pal.accent }
                        }
                    }
                    SheetButton {
                        text: qsTranslate("Dunmar", "Прочитать вслух")
                        onClicked: results.sheet.readAloud(card.key)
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
