import QtQuick
import Dunmar.Kit

// The paperclip's menu over the room: a catcher that closes it and, above the
// composer's left end, a panel with one row per item ({"action", "title",
// "icon"}). Up and Down move between the rows, Return or Space picks, Escape closes.
Item {
    id: menu
    property bool open: false
    property var items: []
    signal chosen(string action)
    signal dismissed()

    visible: open || panel.opacity > 0
    function takeFocus() { if (rows.count > 0) rows.itemAt(0).forceActiveFocus(Qt.TabFocusReason) }
    onOpenChanged: if (open) Qt.callLater(takeFocus)

    MouseArea {
        anchors.fill: parent
        enabled: menu.open
        onClicked: menu.dismissed()
        Rectangle { anchors.fill: parent; color: "black"; opacity: 0.001 }
    }

    Rectangle {
        id: panel
        objectName: "attachMenu"
        x: 14
        y: menu.height - 66 - height
        width: 220
        height: column.implicitHeight + 16
        radius: 18
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
        opacity: menu.open ? 1 : 0
        scale: menu.open ? 1 : 0.9
        transformOrigin: Item.BottomLeft
        Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
        Behavior on scale { enabled: !ViewEnvironment.reduceMotion; MotionAnimation { motion: Theme.quickEase } }
        Accessible.role: Accessible.PopupMenu
        Rectangle { // the shadow
            z: -1
            x: 0; y: 6
            width: parent.width; height: parent.height
            radius: parent.radius
            color: "black"
            opacity: 0.35
        }
        Column {
            id: column
            x: 8; y: 8
            width: parent.width - 16
            spacing: 2
            Repeater {
                id: rows
                model: menu.items
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    width: column.width
                    height: 44
                    radius: 12
                    color: activeFocus || area.containsMouse ? Theme.selectedFill : "transparent"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.title
                    Accessible.onPressAction: menu.chosen(modelData.action)
                    Keys.onReturnPressed: menu.chosen(modelData.action)
                    Keys.onEnterPressed: menu.chosen(modelData.action)
                    Keys.onSpacePressed: menu.chosen(modelData.action)
                    Keys.onEscapePressed: menu.dismissed()
                    Keys.onDownPressed: if (index + 1 < rows.count) rows.itemAt(index + 1).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onUpPressed: if (index > 0) rows.itemAt(index - 1).forceActiveFocus(Qt.BacktabFocusReason)
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Rectangle {
                            width: 32; height: 32; radius: 16
                            color: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
                            Symbol {
                                anchors.centerIn: parent
                                name: row.modelData.icon
                                size: 15
                                color: Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.font(14.5)
                            color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
                        }
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: menu.chosen(row.modelData.action)
                    }
                }
            }
        }
    }
}
