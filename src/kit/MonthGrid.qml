import QtQuick
import QtQuick.Layouts
import Dunmar.Kit

// A month calendar card for picking a day. Days that may not be picked are
// dimmed and disabled. With the keyboard focus the arrows walk the days,
// Page Up and Page Down the months, Return or Space picks the day.
Rectangle {
    id: card
    property alias month: grid.month
    property alias selected: grid.selected
    property alias weekStart: grid.weekStart
    property alias pastPickable: grid.pastPickable
    property color ground: Theme.controlSurface
    signal pick(date day)

    implicitHeight: column.implicitHeight + 24
    implicitWidth: 300
    radius: 16
    color: ground
    border.width: activeFocus ? 1 : 0
    border.color: Theme.accent
    activeFocusOnTab: true
    Accessible.role: Accessible.Table
    Accessible.name: grid.title

    MonthGridModel { id: grid }

    onActiveFocusChanged: if (activeFocus) grid.moveCursor(0)
    function pickCursor() {
        const day = grid.cursorDay()
        if (grid.canPick(day))
            card.pick(day)
    }
    Keys.onLeftPressed: grid.moveCursor(-1)
    Keys.onRightPressed: grid.moveCursor(1)
    Keys.onUpPressed: grid.moveCursor(-7)
    Keys.onDownPressed: grid.moveCursor(7)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_PageUp) { grid.moveCursorMonths(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { grid.moveCursorMonths(1); event.accepted = true }
    }
    Keys.onReturnPressed: pickCursor()
    Keys.onEnterPressed: pickCursor()
    Keys.onSpacePressed: pickCursor()

    DragHandler {
        id: swipe
        target: null
        xAxis.minimum: -1000
        onActiveChanged: if (!active) {
            const step = MonthGridModel.swipeStep(centroid.position.x - centroid.pressPosition.x)
            if (step !== 0)
                grid.step(step)
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "monthTitle"
                text: grid.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 14
                Symbol {
                    name: "chevron.left"; size: 18; color: Theme.mutedText
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Предыдущий месяц")
                    Accessible.onPressAction: grid.step(-1)
                    MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: grid.step(-1) }
                }
                Symbol {
                    name: "chevron.right"; size: 18; color: Theme.mutedText
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Следующий месяц")
                    Accessible.onPressAction: grid.step(1)
                    MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: grid.step(1) }
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 7
            columnSpacing: 2
            rowSpacing: 2
            Repeater {
                model: grid.weekdays
                Text {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textFormat: Text.PlainText
                    color: Theme.dimText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }
            Repeater {
                model: grid.blanks
                Item { Layout.fillWidth: true; Layout.minimumWidth: 10; implicitHeight: 34 }
            }
            Repeater {
                model: grid.days
                Item {
                    id: cell
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    implicitHeight: 34
                    opacity: modelData.pickable ? 1 : 0.3
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Accessible.checkable: true
                    Accessible.checked: modelData.selected
                    Accessible.focused: card.activeFocus && modelData.cursor
                    Accessible.onPressAction: if (modelData.pickable) card.pick(modelData.date)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 34; height: 34; radius: 17
                        color: cell.modelData.selected ? Theme.accent : "transparent"
                        border.width: card.activeFocus && cell.modelData.cursor ? 2
                                      : cell.modelData.today && !cell.modelData.selected ? 1 : 0
                        border.color: card.activeFocus && cell.modelData.cursor ? Theme.primaryText : Theme.border
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.label
                        textFormat: Text.PlainText
                        color: cell.modelData.selected ? Theme.onAccent : cell.modelData.today ? Theme.accentText : Theme.primaryText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: cell.modelData.pickable
                        onClicked: card.pick(cell.modelData.date)
                    }
                }
            }
        }
    }
}
