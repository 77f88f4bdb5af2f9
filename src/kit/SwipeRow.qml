import QtQuick
import QtQuick.Controls
import Dunmar.Kit

// A list row with a leading (pin) and a trailing (delete) swipe action; a long
// swipe performs the action on release. One row in the application is open at a time.
Item {
    id: row
    property bool pinned: false
    property string leadingIcon: ""
    property string leadingTitle: ""
    property real cardRadius: 0
    // The ground under the content; a row inside a card of its own colour may leave it clear.
    property color surface: Theme.controlSurface
    // The delete confirmation: its title, message and destructive label; none when title is empty.
    property string confirmTitle: ""
    property string confirmMessage: ""
    property string confirmAction: ""
    default property alias content: holder.data
    signal pin()
    signal remove()

    implicitHeight: holder.childrenRect.height
    readonly property bool card: cardRadius > 0
    readonly property string pinTitle: leadingTitle !== "" ? leadingTitle
        : pinned ? qsTranslate("Dunmar", "Открепить") : qsTranslate("Dunmar", "Закрепить")

    SwipeRowState {
        id: swipe
        width: row.width
        cardRadius: row.cardRadius
        confirmDelete: row.confirmTitle !== ""
        onPinRequested: row.pin()
        onDeleteRequested: row.remove()
        onSettle: offsetAnimation.enabled = true
        onConfirmingChanged: {
            if (!confirming)
                return
            if (confirmLoader.item)
                confirmLoader.item.open()
            else
                confirmLoader.active = true
        }
    }
    property real shownOffset: swipe.offset
    Behavior on shownOffset {
        id: offsetAnimation
        enabled: false
        SequentialAnimation {
            MotionAnimation { motion: Curves.spring(0.32, 0.86) }
            ScriptAction { script: offsetAnimation.enabled = false }
        }
    }

    component ActionButton: FlatButton {
        id: button
        property int side
        readonly property real w: swipe.buttonWidthAt(side, row.shownOffset)
        readonly property bool highlight: swipe.highlightedAt(side, swipe.offset, swipe.armed)
        readonly property color tint: side === SwipeRowState.Leading ? Theme.brandStart : Theme.dangerFill
        width: w
        height: parent.height
        enabled: w > 30
        opacity: w > 2 ? 1 : 0
        Accessible.ignored: true
        onClicked: swipe.perform(side)
        contentItem: Rectangle {
            radius: row.card ? row.cardRadius : 12
            color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, button.highlight ? 1 : 0.85)
            clip: true
            Column {
                anchors.centerIn: parent
                spacing: 4
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: button.side === SwipeRowState.Leading
                          ? (row.leadingIcon !== "" ? row.leadingIcon : row.pinned ? "pin.slash.fill" : "pin.fill")
                          : "trash.fill"
                    size: 17
                    font.weight: Font.DemiBold
                    color: Theme.fillText
                    scale: button.highlight ? 1.18 : 1
                    Behavior on scale { MotionAnimation { motion: Curves.spring(0.3, 0.55) } }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: button.side === SwipeRowState.Leading ? row.pinTitle : qsTranslate("Dunmar", "Удалить")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.fillText
                    opacity: button.w > 50 ? 1 : 0
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    width: Math.min(implicitWidth, button.w - 4)
                }
            }
        }
    }

    // The actions underneath, made while the row is swiped.
    Loader {
        anchors.fill: parent
        anchors.topMargin: row.card ? 0 : 5
        anchors.bottomMargin: row.card ? 0 : 5
        anchors.leftMargin: row.card ? 0 : 6
        anchors.rightMargin: row.card ? 0 : 6
        active: row.shownOffset !== 0 || swipe.open !== SwipeRowState.None
        sourceComponent: Item {
            ActionButton { objectName: "leadingAction"; side: SwipeRowState.Leading; anchors.left: parent.left }
            ActionButton { objectName: "trailingAction"; side: SwipeRowState.Trailing; anchors.right: parent.right }
        }
    }

    // The content
    Rectangle {
        id: face
        width: row.width
        height: row.height
        x: row.shownOffset
        radius: row.cardRadius
        color: row.surface
        Item { id: holder; anchors.fill: parent }
        MouseArea { // an open row closes on a tap instead of reaching its content
            anchors.fill: parent
            enabled: swipe.open !== SwipeRowState.None
            onClicked: swipe.close()
        }
    }

    HorizontalPan {
        trackpad: true
        onChanged: dx => { offsetAnimation.enabled = false; swipe.dragChanged(dx) }
        onEnded: (dx, vx) => swipe.dragEnded(dx, vx)
    }

    Accessible.role: Accessible.ListItem
    Accessible.onPressAction: row.pin()

    // The keyboard's and the menu's way to the two actions: the same pin, the
    // same confirmation.
    function requestPin() { swipe.perform(SwipeRowState.Leading) }
    function requestDelete() { swipe.perform(SwipeRowState.Trailing) }
    // Shut an open row (a list's delegate taken for another row).
    function close() { swipe.close() }

    // The delete confirmation, made the first time it is asked for.
    Loader {
        id: confirmLoader
        active: false
        sourceComponent: Dialog {
            id: confirm
            objectName: "swipeConfirm"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(parent ? parent.width - 48 : 380, 380)
            modal: true
            padding: 20
            Component.onCompleted: open()
            onOpened: keepButton.forceActiveFocus()
            onClosed: swipe.confirmationClosed()
            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
            background: Rectangle {
                radius: 16
                color: Theme.sheetBackground
                border.width: 1
                border.color: Theme.border
            }
            contentItem: Column {
                spacing: 12
                Accessible.role: Accessible.Dialog
                Accessible.name: row.confirmTitle
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: row.confirmTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pixelSize: 17; font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: row.confirmMessage
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pixelSize: 14
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    anchors.right: parent.right
                    spacing: 16
                    FlatButton {
                        id: keepButton
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTranslate("Dunmar", "Отмена")
                        onClicked: confirm.close()
                        Keys.onReturnPressed: confirm.close()
                        Keys.onSpacePressed: confirm.close()
                        contentItem: Text {
                            text: qsTranslate("Dunmar", "Отмена")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 15
                            font.underline: keepButton.activeFocus
                            color: keepButton.activeFocus ? Theme.primaryText : Theme.secondaryText
                        }
                    }
                    FlatButton {
                        id: removeButton
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: row.confirmAction
                        onClicked: { confirm.close(); row.remove() }
                        Keys.onReturnPressed: { confirm.close(); row.remove() }
                        Keys.onSpacePressed: { confirm.close(); row.remove() }
                        contentItem: Text {
                            text: row.confirmAction
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold
                            font.underline: removeButton.activeFocus
                            color: Theme.warningText
                        }
                    }
                }
            }
        }
    }
}
