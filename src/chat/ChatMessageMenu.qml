import QtQuick
import Qt5Compat.GraphicalEffects
import Dunmar.Kit
import Dunmar.Messenger

// The message menu over the whole window: the room blurred and dimmed, the
// pressed bubble lifted in place, the six reactions above it and the actions
// below. The model holds the target and decides; this view places and
// animates. While up it alone takes input: arrows move between reactions and
// actions, Return picks, Escape or a click beside closes.
ModalLayer {
    id: menu
    required property ChatRoomModel room
    // The room screen, drawn blurred beneath.
    property Item backdropSource: null
    // Draws the bubble copy: a component with `bubbleItem`, laid out `rowWidth` wide.
    property Component bubble: null
    property real rowWidth: 0

    readonly property var target: room.menu
    readonly property bool open: target.id !== undefined
    readonly property bool shown: room.menuShown
    readonly property var actions: room.menuActions
    readonly property bool mine: open && target.mine
    readonly property rect frame: open ? target.frame : Qt.rect(0, 0, 0, 0)
    readonly property int count: actions.length

    // Where the strip, the copy and the panel stand in this area.
    readonly property var place: open ? room.menuPlacement(width, height) : ({})
    readonly property real stripHeight: 52
    readonly property real stripWidth: 288
    readonly property real listWidth: 250
    readonly property real actionHeight: 46
    readonly property real copyHeight: open ? place.copyHeight : 0
    readonly property real copyY: open ? place.copyY : 0

    // Keyboard choice: 0-5 the reactions, 6 on the actions.
    property int chosen: 6

    visible: open
    up: open
    enabled: open && shown
    z: 60
    onOpenChanged: {
        if (open) {
            chosen = 6
            blurSource.scheduleUpdate()
        }
    }
    onCancelled: room.dismissMenu()

    readonly property bool reduce: ViewEnvironment.reduceMotion

    // The room, blurred once at opening (a still frame), under the dim; the
    // software renderer draws the dim alone.
    ShaderEffectSource {
        id: blurSource
        sourceItem: menu.open && menu.backdropSource && GraphicsInfo.api !== GraphicsInfo.Software ? menu.backdropSource : null
        live: false
        hideSource: false
        visible: false
        width: menu.backdropSource ? menu.backdropSource.width : 0
        height: menu.backdropSource ? menu.backdropSource.height : 0
    }
    FastBlur {
        visible: blurSource.sourceItem !== null
        source: blurSource
        radius: 24
        readonly property point at: menu.backdropSource ? menu.backdropSource.mapToItem(menu, 0, 0) : Qt.point(0, 0)
        x: at.x; y: at.y
        width: blurSource.width; height: blurSource.height
        opacity: menu.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: menu.shown ? 150 : 180 } }
    }
    Rectangle {
        objectName: "menuBackdrop"
        anchors.fill: parent
        color: "#000000"
        opacity: menu.shown ? 0.28 : 0
        Behavior on opacity { NumberAnimation { duration: menu.shown ? 150 : 180 } }
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Закрыть меню")
        Accessible.onPressAction: menu.room.dismissMenu()
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: menu.room.dismissMenu()
        }
    }

    // The lifted copy: rises from the bubble's place; a tall one loses its bottom.
    Item {
        id: copy
        x: menu.frame.x
        y: menu.shown ? menu.copyY : menu.frame.y
        width: menu.frame.width
        height: menu.copyHeight
        clip: true
        scale: menu.shown ? 1.02 : 1
        transformOrigin: menu.mine ? Item.Right : Item.Left
        Behavior on y { NumberAnimation { duration: menu.reduce ? 150 : 300; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 200 } }
        Loader {
            id: copyLoader
            active: menu.open && menu.bubble !== null
            sourceComponent: menu.bubble
            onLoaded: {
                item.width = menu.rowWidth
                item.x = -item.bubbleItem.x
                item.y = -item.bubbleItem.y
                item.enabled = false
            }
        }
    }

    // The reactions.
    Rectangle {
        id: strip
        x: menu.place.stripX || 0; y: menu.place.stripY || 0
        width: menu.stripWidth; height: menu.stripHeight
        radius: height / 2
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
        opacity: menu.shown ? 1 : 0
        scale: menu.shown ? 1 : 0.5
        transformOrigin: menu.mine ? Item.BottomRight : Item.BottomLeft
        Behavior on opacity { NumberAnimation { duration: menu.shown ? 200 : 180 } }
        Behavior on scale { NumberAnimation { duration: menu.shown ? 250 : 180; easing.type: Easing.OutBack } }
        Row {
            x: 6
            Repeater {
                model: menu.room.reactionChoices
                delegate: Item {
                    id: reaction
                    required property string modelData
                    required property int index
                    readonly property bool current: menu.target.current === modelData
                    readonly property bool keyed: menu.chosen === index
                    width: 46; height: menu.stripHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    Accessible.selected: current
                    Accessible.onPressAction: menu.room.pickMenuReaction(modelData)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 42; height: 42; radius: 21
                        color: reaction.current ? Theme.accent : reaction.keyed ? Theme.selectedFill : "transparent"
                        opacity: reaction.current ? 0.45 : 1
                    }
                    Text {
                        anchors.centerIn: parent
                        text: reaction.modelData
                        font.pixelSize: 29
                        scale: menu.shown ? (pressArea.pressed ? 0.82 : 1) : 0.2
                        Behavior on scale { enabled: !menu.reduce; NumberAnimation { duration: 250 + 30 * reaction.index; easing.type: Easing.OutBack } }
                    }
                    MouseArea {
                        id: pressArea
                        anchors.fill: parent
                        onClicked: menu.room.pickMenuReaction(reaction.modelData)
                    }
                }
            }
        }
    }

    // The actions.
    Rectangle {
        id: panel
        x: menu.place.panelX || 0; y: menu.place.panelY || 0
        width: menu.listWidth
        height: menu.count * menu.actionHeight
        radius: 14
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
        clip: true
        opacity: menu.shown ? 1 : 0
        scale: menu.shown ? 1 : 0.7
        transformOrigin: menu.mine ? Item.TopRight : Item.TopLeft
        Behavior on opacity { NumberAnimation { duration: menu.shown ? 200 : 180 } }
        Behavior on scale { NumberAnimation { duration: menu.shown ? 250 : 180; easing.type: Easing.OutCubic } }
        Column {
            width: parent.width
            Repeater {
                model: menu.actions
                delegate: Item {
                    id: action
                    required property var modelData
                    required property int index
                    readonly property bool keyed: menu.chosen === 6 + index
                    width: panel.width; height: menu.actionHeight
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.title
                    Accessible.focused: keyed
                    Accessible.onPressAction: menu.room.pickMenuAction(modelData.title)
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.primaryText
                        opacity: actionArea.pressed || action.keyed ? 0.08 : 0
                    }
                    Text {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 32 - 28
                        elide: Text.ElideRight
                        text: action.modelData.title
                        font: Theme.font(15.5)
                        color: action.modelData.destructive ? Theme.warningText : Theme.primaryText
                    }
                    Symbol {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: action.modelData.icon
                        size: 16
                        color: action.modelData.destructive ? Theme.warningText : Theme.primaryText
                    }
                    Rectangle {
                        visible: action.index < menu.count - 1
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 1
                        color: Theme.line
                        opacity: 0.06
                    }
                    MouseArea {
                        id: actionArea
                        anchors.fill: parent
                        onClicked: menu.room.pickMenuAction(action.modelData.title)
                    }
                }
            }
        }
    }

    Keys.onEscapePressed: event => { event.accepted = true; room.dismissMenu() }
    Keys.onPressed: event => {
        const reactions = 6
        if (event.key === Qt.Key_Down)
            chosen = chosen < reactions ? reactions : Math.min(chosen + 1, reactions + count - 1)
        else if (event.key === Qt.Key_Up)
            chosen = chosen > reactions ? chosen - 1 : chosen === reactions ? 0 : chosen
        else if (event.key === Qt.Key_Left && chosen < reactions)
            chosen = Math.max(0, chosen - 1)
        else if (event.key === Qt.Key_Right && chosen < reactions)
            chosen = Math.min(reactions - 1, chosen + 1)
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (chosen < reactions)
                room.pickMenuReaction(room.reactionChoices[chosen])
            else
                room.pickMenuAction(actions[chosen - reactions].title)
        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            // The menu keeps the keyboard while it is up.
        } else
            return
        event.accepted = true
    }
}
