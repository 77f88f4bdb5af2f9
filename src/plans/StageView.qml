import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// One stage's row of the plan: the numbered badge on the rail, the header
// line, the title and goal and the bell for the stage's open tasks. Its task
// rows follow it in the screen's list, on a card that this row leaves room for.
Item {
    id: stageView
    property var stage: ({})
    property PlanScreenModel screenModel
    // Tab or Shift+Tab leaving the row.
    signal tabbed(var event, bool forward)
    readonly property bool hasTasks: (stageView.stage.tasks || 0) > 0
    // The badge's line, then 9 above the stage's card, or 22 below a stage without tasks.
    implicitHeight: 4 + content.implicitHeight + (hasTasks ? 9 : 22)

    // The stage's one control, for the keyboard coming from a neighbour row.
    function takeFocus(forward) {
        bell.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    Rectangle {
        visible: stageView.stage.last !== true
        x: 14.25
        y: 34
        width: 1.5
        height: stageView.height - 34 - (stageView.hasTasks ? 0 : 2)
        color: stageView.stage.done ? Theme.accent : Theme.line
    }

    Rectangle {
        id: badge
        width: 30; height: 30; radius: 15
        y: 4
        color: stageView.stage.done ? Theme.accent
            : stageView.stage.urgent ? Qt.rgba(Theme.urgentFill.r, Theme.urgentFill.g, Theme.urgentFill.b, 0.14)
            : stageView.stage.current ? Theme.deepSurface : Theme.controlSurface
        border.width: stageView.stage.done ? 0 : 1.5
        border.color: stageView.stage.urgent ? Theme.urgentFill : stageView.stage.current ? Theme.accent : Theme.line
        Symbol { anchors.centerIn: parent; visible: stageView.stage.done === true; name: "checkmark"; size: 12; bold: true; color: Theme.onAccent }
        Text {
            anchors.centerIn: parent
            visible: stageView.stage.done !== true
            text: stageView.stage.number || ""
            font.family: Theme.monoFamily; font.pixelSize: 12; font.weight: Font.Medium
            color: stageView.stage.urgent ? Theme.overdueText : stageView.stage.current ? Theme.primaryText : Theme.mutedText
        }
    }

    Column {
        id: content
        x: 44
        y: 4
        width: stageView.width - 44

        Item {
            width: parent.width
            height: Math.max(headerTexts.implicitHeight, 32)
            Column {
                id: headerTexts
                width: parent.width - 42
                spacing: 3
                Text {
                    objectName: "stageHeader"
                    text: stageView.stage.header || ""
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: Theme.monoFamily; font.pixelSize: 11; font.letterSpacing: 0.8
                    color: stageView.stage.urgent ? Theme.overdueText : stageView.stage.done ? Theme.mutedText : Theme.accent
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: stageView.stage.title || ""
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(16.5, Font.Medium)
                    color: Theme.primaryText
                }
                Text {
                    visible: (stageView.stage.goal || "") !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: stageView.stage.goal || ""
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: Theme.mutedText
                }
            }
            PressButton {
                id: bell
                objectName: "stageBell"
                anchors.right: parent.right
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: stageView.stage.bellLabel || ""
                onClicked: stageView.screenModel.toggleStageReminders(stageView.stage.id)
                Keys.onReturnPressed: stageView.screenModel.toggleStageReminders(stageView.stage.id)
                Keys.onTabPressed: event => stageView.tabbed(event, true)
                Keys.onBacktabPressed: event => stageView.tabbed(event, false)
                contentItem: Rectangle {
                    implicitWidth: 32; implicitHeight: 32; radius: 16
                    color: stageView.stage.inReminders ? Theme.accent : Theme.deepSurface
                    border.width: bell.activeFocus ? 2 : 1
                    border.color: bell.activeFocus ? Theme.accent : Theme.border
                    Symbol { anchors.centerIn: parent; name: "bell.fill"; size: 13; color: stageView.stage.inReminders ? Theme.onAccent : Theme.mutedText }
                }
            }
        }
    }
}
