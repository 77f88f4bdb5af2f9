import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Plans.Models

// A calendar meeting's preparation: what Dunmar knows of its people and past
// meetings, then the model's brief, or a line saying the facts are all.
FocusScope {
    id: sheet
    objectName: "briefSheet"
    required property QtObject app
    signal dismiss()
    focus: true

    BriefSheetModel {
        id: brief
        host: app.planHost
    }
    Component.onCompleted: {
        brief.ask()
        forceActiveFocus()
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
        Column {
            id: column
            x: 20; y: 24
            width: Math.min(parent.width - 40, 640)
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, mascotBox.height)
                Column {
                    id: header
                    width: parent.width - (mascotBox.visible ? mascotBox.width + 12 : 0)
                    spacing: 4
                    Text {
                        text: qsTranslate("Dunmar", "ПОДГОТОВКА")
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily; font.pixelSize: 11; font.letterSpacing: 0.8
                        color: Theme.accentText
                    }
                    Text {
                        objectName: "briefTitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: brief.title
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        font: Theme.font(22, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: brief.when
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.font(13)
                        color: Theme.secondaryText
                    }
                }
                Item {
                    id: mascotBox
                    visible: MascotSettings.shown
                    anchors.right: parent.right
                    width: 64; height: 50
                    Mascot {
                        objectName: "briefMascot"
                        anchors.centerIn: parent
                        size: 64
                        mood: brief.mood
                        still: false
                        interactive: false
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTranslate("Dunmar", "Дунмар")
                    }
                }
            }

            Rectangle {
                visible: brief.facts.length > 0
                width: Math.min(parent.width, factColumn.implicitWidth + 28)
                height: factColumn.implicitHeight + 28
                radius: 16
                color: Theme.controlSurface
                Column {
                    id: factColumn
                    x: 14; y: 14
                    spacing: 8
                    Repeater {
                        model: brief.facts
                        delegate: Row {
                            required property string modelData
                            spacing: 8
                            Rectangle {
                                y: factText.baselineOffset - 5
                                width: 5; height: 5; radius: 2.5
                                color: Theme.accentText
                            }
                            Text {
                                id: factText
                                objectName: "briefFact"
                                width: Math.min(implicitWidth, column.width - 28 - 13)
                                wrapMode: Text.Wrap
                                text: modelData
                                textFormat: Text.PlainText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                font: Theme.font(13.5)
                                color: Theme.primaryText
                                opacity: 0.92
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: answerCard
                visible: brief.state === "answered"
                width: parent.width
                height: answerText.implicitHeight + 28
                radius: 16
                color: Theme.controlSurface
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                TextEdit {
                    id: answerText
                    objectName: "briefText"
                    x: 14; y: 14
                    width: parent.width - 28
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    text: brief.text
                    textFormat: TextEdit.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(15)
                    color: Theme.primaryText
                }
            }

            Text {
                visible: brief.state === "failed"
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTranslate("Dunmar", "Облако не ответило — выше то, что Дунмар знает сам.")
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.font(13)
                color: Theme.warningText
            }

            Row {
                visible: brief.state === "waiting"
                spacing: 8
                Spinner { anchors.verticalCenter: parent.verticalCenter; size: 14; lineWidth: 1.6 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Собираю, о чём поговорить…")
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(13.5)
                    color: Theme.secondaryText
                }
            }
        }
    }
}
