import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Calls

// The sheet over the call screen that asks what to share: the screens and
// windows of the desktop. The arrows and Tab move between them, Return or a
// click shares one, Escape or "Отмена" closes the sheet and shares nothing.
Item {
    id: sheet
    objectName: "callScreenPicker"
    property QtObject picker // the engine's ScreenPicker
    readonly property bool up: picker !== null && picker.shown
    visible: up
    onUpChanged: if (up) list.forceActiveFocus(Qt.TabFocusReason)

    readonly property color ink: Theme.plain ? "#E8ECF3" : "#E9E9ED"
    readonly property color mutedInk: Theme.plain ? "#8691A6" : "#9397AB"

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        MouseArea { anchors.fill: parent; onClicked: sheet.picker.cancel() }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        height: Math.min(parent.height - 40, column.implicitHeight + 40)
        radius: 16
        color: Theme.plain ? "#141B2A" : "#1B1D29"
        MouseArea { anchors.fill: parent } // clicks on the card stay on it

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 12
            Text {
                text: qsTranslate("Dunmar", "Что показать")
                textFormat: Text.PlainText
                font: Theme.font(17, Font.DemiBold)
                color: sheet.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ListView {
                id: list
                objectName: "callScreenSources"
                width: parent.width
                height: Math.min(contentHeight, Math.max(44, sheet.height - 200))
                clip: true
                model: sheet.picker
                currentIndex: sheet.picker ? sheet.picker.current : 0
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Keys.onUpPressed: sheet.picker.moveBy(-1)
                Keys.onDownPressed: sheet.picker.moveBy(1)
                Keys.onTabPressed: (event) => {
                    if (sheet.picker.current < sheet.picker.count - 1)
                        sheet.picker.moveBy(1)
                    else
                        cancelButton.forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: sheet.picker.moveBy(-1)
                Keys.onReturnPressed: sheet.picker.pick()
                Keys.onEnterPressed: sheet.picker.pick()
                Keys.onEscapePressed: sheet.picker.cancel()
                delegate: T.AbstractButton {
                    id: row
                    required property int index
                    required property string title
                    required property bool window
                    objectName: "callScreenSource" + index
                    width: ListView.view.width
                    height: 44
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.ListItem
                    Accessible.name: title
                    Accessible.selected: ListView.isCurrentItem
                    onClicked: sheet.picker.choose(index)
                    background: Rectangle {
                        radius: 10
                        color: row.ListView.isCurrentItem ? Qt.rgba(1, 1, 1, 0.14)
                                                          : row.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
                        border.width: row.ListView.isCurrentItem && list.activeFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    contentItem: Row {
                        spacing: 10
                        leftPadding: 12
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.window ? "rectangle.3.group" : "desktopcomputer"
                            size: 18
                            color: sheet.mutedInk
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.width - 60
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.font(14)
                            color: sheet.ink
                        }
                    }
                }
            }
            T.AbstractButton {
                id: cancelButton
                objectName: "callScreenPickerCancel"
                x: parent.width - width
                implicitWidth: cancelText.implicitWidth + 28
                implicitHeight: 36
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: cancelText.text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onEscapePressed: sheet.picker.cancel()
                Keys.onBacktabPressed: list.forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onTabPressed: list.forceActiveFocus(Qt.TabFocusReason)
                onClicked: sheet.picker.cancel()
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(1, 1, 1, cancelButton.down ? 0.2 : 0.12)
                    border.width: cancelButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                contentItem: Text {
                    id: cancelText
                    text: qsTranslate("Dunmar", "Отмена")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Theme.font(13.5)
                    color: sheet.ink
                }
            }
        }
    }
}
