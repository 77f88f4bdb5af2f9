import QtQuick
import QtQml.Models
import Dunmar.Kit
import Dunmar.Projects.Models

// One card on the board: its title (struck through when done) and chips.
// Dragged with the mouse it carries its id as text; a click opens it.
FocusScope {
    id: tile
    required property var row
    required property string key
    required property int index
    property BoardModel boardModel
    property int column: 0
    property Item page
    signal open(string key)

    objectName: "cardTile"
    height: frame.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.onPressAction: tile.open(key)

    Component.onCompleted: if (page && page.followKey === key) { page.followKey = ""; forceActiveFocus() }
    ListView.onReused: if (page && page.followKey === key) { page.followKey = ""; forceActiveFocus() }

    onActiveFocusChanged: if (activeFocus && page) page.revealColumn(column)
    Keys.onReturnPressed: tile.open(key)
    Keys.onSpacePressed: tile.open(key)
    Keys.onMenuPressed: menu.openAt(tile, 16, 16)
    Keys.onDownPressed: if (ListView.view && index + 1 < ListView.view.count) { ListView.view.positionViewAtIndex(index + 1, ListView.Contain); ListView.view.itemAtIndex(index + 1).forceActiveFocus(Qt.TabFocusReason) }
    Keys.onUpPressed: if (ListView.view && index > 0) { ListView.view.positionViewAtIndex(index - 1, ListView.Contain); ListView.view.itemAtIndex(index - 1).forceActiveFocus(Qt.TabFocusReason) }
    Keys.onPressed: (event) => {
        if ((event.modifiers & Qt.ControlModifier) && (event.key === Qt.Key_Right || event.key === Qt.Key_Left)) {
            page.followKey = key
            boardModel.moveCardBy(key, event.key === Qt.Key_Right ? 1 : -1)
            event.accepted = true
        }
    }

    Item {
        id: dragProxy
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.MoveAction
        Drag.mimeData: { "text/plain": tile.key }
        Drag.hotSpot.x: 10
        Drag.hotSpot.y: 10
    }

    Rectangle {
        id: frame
        width: parent.width
        height: content.implicitHeight + 24
        radius: 14
        color: Theme.controlSurface
        border.width: tile.activeFocus ? 2 : 0
        border.color: Theme.accent
        opacity: mouse.drag.active ? 0.5 : 1

        MouseArea {
            id: mouse
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            drag.target: dragProxy
            drag.threshold: 6
            onClicked: (m) => {
                if (m.button === Qt.RightButton)
                    menu.openAt(mouse, m.x, m.y)
                else
                    tile.open(tile.key)
            }
            onReleased: { dragProxy.x = 0; dragProxy.y = 0 }
            // The drag runs until the drop (a nested loop), so it starts from
            // here rather than from a binding on the mouse's drag state.
            drag.onActiveChanged: if (mouse.drag.active) dragProxy.Drag.active = true
        }

        Column {
            id: content
            x: 12; y: 12
            width: parent.width - 24
            spacing: 8
            Text {
                id: title
                width: parent.width
                text: tile.row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily; font.pixelSize: 14
                font.strikeout: tile.row.done
                color: tile.row.done ? Theme.secondaryText : Theme.primaryText
            }
            Flow {
                width: parent.width
                spacing: 8
                visible: tile.row.chips.length > 0
                Repeater {
                    model: tile.row.chips
                    Row {
                        required property var modelData
                        spacing: 3
                        Symbol { name: modelData.symbol; size: 11; color: Theme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            visible: text !== ""
                            text: modelData.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 11
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }
    }

    PopupMenu {
        id: menu
        property var entries: []
        function openAt(item, x, y) {
            entries = tile.boardModel.menuFor(tile.key)
            popup(item, x, y)
        }
        Instantiator {
            model: menu.entries
            delegate: PopupMenuItem {
                required property var modelData
                text: modelData.label
                onTriggered: {
                    tile.page.followKey = tile.key
                    tile.boardModel.moveCard(tile.key, modelData.column)
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
