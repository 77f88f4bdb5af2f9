import QtQuick
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Tasks
import Dunmar.Plans.Models

// The plans tab: the record button, the empty card or one card per stored
// meeting, pinned first, then newest first. A card opens its plan screen.
Item {
    id: tab
    implicitWidth: 420
    implicitHeight: stack.implicitHeight

    PlansListModel {
        id: plans
        nav: AppModel.nav
        meetings: AppModel.meetings
        voice: AppModel.voice
    }

    // The freshness highlight of a new plan lasts ten minutes.
    Timer {
        interval: 30000
        repeat: true
        running: tab.visible
        onTriggered: plans.refresh()
    }

    Column {
        id: stack
        width: tab.width
        spacing: 12

        PressButton {
            id: recordButton
            objectName: "plansRecord"
            visible: plans.canRecord
            width: parent.width
            scale_: 0.97
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Записать совещание")
            onClicked: plans.record()
            Keys.onReturnPressed: plans.record()
            Keys.onSpacePressed: plans.record()
            contentItem: Rectangle {
                implicitHeight: recordRow.implicitHeight + 32
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1) }
                    GradientStop { position: 1; color: Theme.plain ? Qt.rgba(14 / 255, 20 / 255, 33 / 255, 1) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1) }
                }
                border.width: recordButton.activeFocus ? 2 : 1
                border.color: recordButton.activeFocus ? Theme.accent
                    : (Theme.plain ? Qt.rgba(48 / 255, 80 / 255, 143 / 255, 1) : Qt.rgba(93 / 255, 82 / 255, 148 / 255, 1))
                Row {
                    id: recordRow
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 14
                    Rectangle {
                        width: 48; height: 48; radius: 24
                        color: "#0b0b10"
                        border.width: 1
                        border.color: Theme.accent
                        Symbol { anchors.centerIn: parent; name: "person.3.fill"; size: 18; color: Theme.accent }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 48 - 14 - 30
                        spacing: 3
                        Text {
                            text: qsTranslate("Dunmar", "Записать совещание")
                            textFormat: Text.PlainText
                            font: Theme.font(15.5, Font.Medium)
                            color: Theme.primaryText
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: qsTranslate("Dunmar", "Хоть на два часа. Различу голоса и соберу план по этапам")
                            textFormat: Text.PlainText
                            font: Theme.font(12)
                            lineHeight: 1.15
                            color: Theme.secondaryText
                        }
                    }
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: 13; bold: true; color: Theme.mutedText }
                }
            }
        }

        EmptyCard {
            objectName: "plansEmptyCard"
            visible: plans.empty
            width: parent.width
            icon: "point.topleft.down.to.point.bottomright.curvepath"
            title: qsTranslate("Dunmar", "Планов пока нет")
            text: qsTranslate("Dunmar", "Запишите совещание — Дунмар различит голоса, напишет выжимку и разложит задачи по этапам.")
        }

        Repeater {
            model: plans.rows
            delegate: PlanCard {
                required property var row
                width: stack.width
                card: row
                onOpen: plans.open(row.id)
            }
        }
    }

    component PlanCard: PressButton {
        id: cardButton
        property var card: ({})
        signal open()
        objectName: "planCard"
        scale_: 1
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: card.accessibleName || ""
        onClicked: open()
        Keys.onReturnPressed: open()
        Keys.onSpacePressed: open()
        contentItem: Rectangle {
            implicitHeight: cardColumn.implicitHeight + 32
            radius: 20
            color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
            border.width: cardButton.activeFocus ? 2 : 1
            border.color: cardButton.card.fresh || cardButton.activeFocus ? Theme.accent : Theme.line
            Column {
                id: cardColumn
                x: 16; y: 16
                width: parent.width - 32
                spacing: 10
                Row {
                    width: parent.width
                    spacing: 4
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: cardButton.card.kindIcon || ""; size: 11.5; color: Theme.mutedText }
                    Text {
                        id: metaText
                        text: cardButton.card.meta || ""
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.mutedText
                    }
                    Item { width: parent.width - metaText.implicitWidth - dateText.implicitWidth - 40; height: 1 }
                    Symbol { anchors.verticalCenter: parent.verticalCenter; visible: cardButton.card.pinned === true; name: "pin.fill"; size: 10; color: Theme.accent }
                    Text {
                        id: dateText
                        text: cardButton.card.date || ""
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.mutedText
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: cardButton.card.title || ""
                    textFormat: Text.PlainText
                    font: Theme.font(18, Font.Medium)
                    color: Theme.primaryText
                }
                Row {
                    visible: cardButton.card.state === "processing"
                    spacing: 8
                    Spinner { size: 14; lineWidth: 1.6 }
                    Text { text: cardButton.card.statusText || ""; textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.mutedText }
                }
                Text {
                    visible: cardButton.card.state === "summary"
                    width: parent.width
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    text: cardButton.card.statusText || ""
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: Theme.secondaryText
                }
                Row {
                    visible: cardButton.card.state === "warning"
                    width: parent.width
                    spacing: 8
                    Symbol { name: "exclamationmark.circle"; size: 13; color: Theme.warningText }
                    Text {
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: cardButton.card.statusText || ""
                        textFormat: Text.PlainText
                        font: Theme.font(12.5)
                        color: Theme.secondaryText
                    }
                }
                Row {
                    id: progressRow
                    visible: cardButton.card.state === "progress"
                    width: parent.width
                    spacing: 6
                    readonly property var fills: cardButton.card.segments || []
                    Repeater {
                        model: progressRow.fills
                        delegate: Rectangle {
                            required property var modelData
                            anchors.verticalCenter: parent.verticalCenter
                            width: (progressRow.width - progressText.implicitWidth - 12 - 6 * (progressRow.fills.length - 1)) / Math.max(progressRow.fills.length, 1)
                            height: 4; radius: 2
                            color: Theme.line
                            Rectangle {
                                width: parent.width * modelData
                                height: 4; radius: 2
                                color: modelData >= 1 ? Theme.accent : Theme.brandStart
                            }
                        }
                    }
                    Text {
                        id: progressText
                        leftPadding: 6
                        text: cardButton.card.progressText || ""
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily; font.pixelSize: 12
                        color: Theme.secondaryText
                    }
                }
                Rectangle {
                    visible: cardButton.card.state === "progress"
                    width: parent.width
                    height: nextRow.implicitHeight + 18
                    radius: 12
                    color: Theme.deepSurface
                    Row {
                        id: nextRow
                        x: 11; y: 9
                        width: parent.width - 22
                        spacing: 8
                        Text { id: nextKicker; text: qsTranslate("Dunmar", "ДАЛЕЕ"); textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.accent }
                        Text {
                            width: parent.width - nextKicker.implicitWidth - nextDue.implicitWidth - 16
                            elide: Text.ElideRight
                            text: cardButton.card.nextTitle || ""
                            textFormat: Text.PlainText
                            font: Theme.font(12.5)
                            color: Theme.primaryText
                        }
                        Text { id: nextDue; text: cardButton.card.nextDue || ""; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.mutedText }
                    }
                }
            }
        }
    }
}
