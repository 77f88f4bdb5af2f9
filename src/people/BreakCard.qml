import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People.Models

// The break and work-hours card of the profile: a coffee break with the
// mascot, and the entry to the work schedule.
Rectangle {
    id: card
    required property QtObject app
    objectName: "breakCard"
    property bool showPresence: true
    signal openSchedule()

    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Theme.controlSurface

    BreakCardModel {
        id: breakModel
        cloud: app.cloud
        showPresence: card.showPresence
    }

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 14

        Column {
            width: parent.width
            spacing: 8
            SectionLabel { text: qsTranslate("Dunmar", "Перерыв"); color: Theme.mutedText }

            Item {
                width: parent.width
                height: 48

                Rectangle {
                    objectName: "breakRunning"
                    anchors.fill: parent
                    radius: 14
                    color: Theme.deepSurface
                    visible: opacity > 0
                    opacity: breakModel.onBreak ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: breakModel.breakLine
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        CoffeeCup { scale: 0.85; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: breakModel.breakLine
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(14.5)
                            color: Theme.primaryText
                        }
                    }
                    PressButton {
                        objectName: "breakBack"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: breakModel.onBreak
                        scale_: 0.94
                        height: 32
                        leftPadding: 13
                        rightPadding: 13
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: qsTranslate("Dunmar", "Я вернулся")
                        contentItem: Text {
                            text: qsTranslate("Dunmar", "Я вернулся")
                            textFormat: Text.PlainText
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.onAccent
                        }
                        background: Rectangle { radius: 16; color: Theme.accent }
                        onClicked: { Haptics.lightImpact(); breakModel.endBreak() }
                        Keys.onReturnPressed: clicked()
                        Keys.onSpacePressed: clicked()
                    }
                }

                Row {
                    objectName: "breakChoices"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    visible: opacity > 0
                    opacity: breakModel.onBreak ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    Repeater {
                        model: breakModel.durations
                        Chip {
                            required property var modelData
                            enabled: !breakModel.onBreak
                            label: modelData.label
                            symbol: modelData.symbol
                            size: 13
                            hPad: 12
                            vPad: 7
                            radius: 15
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: modelData.label
                            onPicked: breakModel.takeBreak(modelData.minutes)
                            Keys.onReturnPressed: clicked()
                            Keys.onSpacePressed: clicked()
                        }
                    }
                }
            }

            Text {
                objectName: "breakExplanation"
                width: parent.width
                height: Math.ceil(fontMetrics.height * 2)
                text: breakModel.explanation
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.mutedText
                FontMetrics { id: fontMetrics; font.family: Theme.fontFamily; font.pixelSize: 12 }
            }
        }

        FlatButton {
            objectName: "scheduleEntry"
            width: parent.width
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTranslate("Dunmar", "График работы")
            Accessible.description: breakModel.scheduleLine
            leftPadding: 14
            rightPadding: 14
            topPadding: 11
            bottomPadding: 11
            contentItem: Item {
                implicitHeight: texts.implicitHeight
                Column {
                    id: texts
                    width: parent.width - 24
                    spacing: 2
                    Text {
                        text: qsTranslate("Dunmar", "График работы")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.round(14.5)
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: breakModel.scheduleLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.round(12.5)
                        color: Theme.secondaryText
                    }
                }
                Symbol {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 11
                    bold: true
                    color: Theme.dimText
                }
            }
            background: Rectangle { radius: 14; color: Theme.deepSurface }
            onClicked: card.openSchedule()
            Keys.onReturnPressed: clicked()
            Keys.onSpacePressed: clicked()
        }
    }
}
